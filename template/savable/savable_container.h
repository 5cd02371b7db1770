#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "template/savable/data_source.h"

/// What the save store's worker needs from the store it writes.
class ISavableContainer {
 public:
  virtual ~ISavableContainer() = default;
  /// How many changes the container has seen; read from the worker thread.
  virtual std::uint64_t SavedTimes() const = 0;
  /// A copy of the current record (counts and shared array handles). From another thread than the
  /// one that changes the container, call it only while holding LockDataSource().
  virtual ::DataSource DataSource() const = 0;
  /// Holds off every change to the record while the returned lock lives; the worker holds it while
  /// it copies and encodes the record.
  virtual std::unique_lock<std::mutex> LockDataSource() const = 0;
};

/// A container holding one fixed record that counts as changed once: lets tools and benchmarks
/// hand a record to SavableThread::WriteFile without a live store.
class FixedSavableRecord : public ISavableContainer {
 public:
  explicit FixedSavableRecord(::DataSource data) : _data(std::move(data)) {}
  std::uint64_t SavedTimes() const override { return 1; }
  ::DataSource DataSource() const override { return _data; }
  std::unique_lock<std::mutex> LockDataSource() const override { return std::unique_lock(_mutex); }

 private:
  ::DataSource _data;
  mutable std::mutex _mutex;
};
