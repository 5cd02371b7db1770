#pragma once
// SavableAPI: the template's typed key-value save store. Signed and unsigned 32- and 64-bit
// integers, 32- and 64-bit floats and strings live under 16-bit ids in one in-memory record; the
// store never writes on the caller's thread. Its SavableThread reads the file once, at
// construction, and then rewrites the whole file from a worker thread at most once per 100 ms pass
// whenever a save or delete has happened since the last write.
//
// Threads: call the store's operations from one thread (the main thread in the game). Each change
// completes under the store's lock before the change counter moves, and the worker copies and
// encodes the record under the same lock, so every write holds a consistent state. Dispose (and the
// destructor) stops the worker and writes any change not yet written.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "template/savable/data_source.h"
#include "template/savable/file_interface.h"
#include "template/savable/savable_container.h"
#include "template/savable/savable_context.h"
#include "template/savable/savable_thread.h"

class SavableAPI : public ISavableContainer {
 public:
  /// Reads the file at `context.SourceFilePath` (a missing file gives an empty store) and starts the
  /// worker. `file` must outlive the store. Throws SaveFileError when the file cannot be read or is
  /// damaged beyond the truncation rules; no worker runs then. `passInterval`: pause between the
  /// worker's passes (100 ms; tools and tests may shorten it).
  SavableAPI(SavableContext context, IFileInterface& file,
             std::chrono::milliseconds passInterval = std::chrono::milliseconds(100));
  /// Disposes.
  ~SavableAPI() override;
  SavableAPI(const SavableAPI&) = delete;
  SavableAPI& operator=(const SavableAPI&) = delete;

  // Save: stores the value (adding the id if new) and counts one change. Adding to a full table
  // (65,535 entries) is refused with a logged error and counts nothing.
  void SaveInt(std::uint16_t id, std::int32_t value);
  void SaveUInt(std::uint16_t id, std::uint32_t value);
  void SaveLong(std::uint16_t id, std::int64_t value);
  void SaveULong(std::uint16_t id, std::uint64_t value);
  void SaveFloat(std::uint16_t id, float value);
  void SaveDouble(std::uint16_t id, double value);
  void SaveString(std::uint16_t id, const std::string& value);

  // Delete: removes the id if present; counts one change either way.
  void DeleteInt(std::uint16_t id);
  void DeleteUInt(std::uint16_t id);
  void DeleteLong(std::uint16_t id);
  void DeleteULong(std::uint16_t id);
  void DeleteFloat(std::uint16_t id);
  void DeleteDouble(std::uint16_t id);
  void DeleteString(std::uint16_t id);

  // Get: the stored value; an absent id is added with the default (reaching the file only with the
  // next write some save or delete causes). Counts no change.
  std::int32_t GetInt(std::uint16_t id, std::int32_t defaultValue = 0);
  std::uint32_t GetUInt(std::uint16_t id, std::uint32_t defaultValue = 0);
  std::int64_t GetLong(std::uint16_t id, std::int64_t defaultValue = 0);
  std::uint64_t GetULong(std::uint16_t id, std::uint64_t defaultValue = 0);
  /// The stored 32-bit float widened exactly (0.1f comes back as 0.10000000149011612).
  double GetFloat(std::uint16_t id, float defaultValue = 0.0f);
  double GetDouble(std::uint16_t id, double defaultValue = 0.0);
  std::string GetString(std::uint16_t id, const std::string& defaultValue = "");

  /// The string table's id array itself (not a copy); it is replaced, never changed, when strings
  /// are added or removed, so the returned handle stays valid and fixed.
  std::shared_ptr<const std::vector<std::uint16_t>> GetAllIdsOfString() const;

  /// Number of saves and deletes so far (0 at creation; not stored in the file).
  std::uint64_t SavedTimes() const override;
  /// A copy of the record (counts and shared array handles).
  ::DataSource DataSource() const override;
  std::unique_lock<std::mutex> LockDataSource() const override;
  /// Stops the worker and writes any change it had not written yet. The store keeps working in
  /// memory afterwards, but nothing reaches the file any more.
  virtual void Dispose();

 private:
  void InitValsIfNeed();
  void CountChange();

  SavableThread _savable;
  std::atomic<std::uint64_t> _savedTimes{0};
  ::DataSource _data;
  mutable std::mutex _dataMutex;
};
