#pragma once
// Helpers for the save store's tests: an in-memory recording file interface and a temporary folder.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "template/savable/file_interface.h"

namespace savable_test {

/// Keeps files in memory and records every write. Can fail the next N writes, and can hold writes
/// at a gate until the test opens it. Thread-safe.
class RecordingFileInterface : public IFileInterface {
 public:
  void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override {
    std::unique_lock lock(_mutex);
    ++_attempts;
    _changed.notify_all();
    _changed.wait(lock, [&] { return !_gateClosed; });
    if (_failNext > 0) {
      --_failNext;
      _changed.notify_all();
      if (_failUnknown) throw 28;  // not a std::exception
      throw std::runtime_error("disk is read-only");
    }
    _files[filePath] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    _writes.push_back(_files[filePath]);
    _changed.notify_all();
  }
  std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override {
    std::lock_guard lock(_mutex);
    auto it = _files.find(filePath);
    return it == _files.end() ? std::vector<std::uint8_t>() : it->second;
  }

  void Put(const std::string& path, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(_mutex);
    _files[path] = std::move(bytes);
  }
  bool Has(const std::string& path) {
    std::lock_guard lock(_mutex);
    return _files.count(path) != 0;
  }
  /// The next `n` writes fail: with a std::runtime_error, or with `unknown` something else.
  void FailNext(int n, bool unknown = false) {
    std::lock_guard lock(_mutex);
    _failNext = n;
    _failUnknown = unknown;
  }
  void CloseGate() {
    std::lock_guard lock(_mutex);
    _gateClosed = true;
  }
  void OpenGate() {
    std::lock_guard lock(_mutex);
    _gateClosed = false;
    _changed.notify_all();
  }
  /// Successful writes so far, oldest first.
  std::vector<std::vector<std::uint8_t>> Writes() {
    std::lock_guard lock(_mutex);
    return _writes;
  }
  int Attempts() {
    std::lock_guard lock(_mutex);
    return _attempts;
  }
  /// Waits (10 s at most) until at least `n` writes succeeded; false on timeout.
  bool WaitForWrites(std::size_t n) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _writes.size() >= n; });
  }
  /// Waits (10 s at most) until at least `n` write attempts began; false on timeout.
  bool WaitForAttempts(int n) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _attempts >= n; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::map<std::string, std::vector<std::uint8_t>> _files;
  std::vector<std::vector<std::uint8_t>> _writes;
  int _attempts = 0;
  int _failNext = 0;
  bool _failUnknown = false;
  bool _gateClosed = false;
};

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("savable_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& Path() const { return _path; }
  std::string File(const std::string& name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

/// A copy of some bytes that ends exactly where a page ends, with an unreadable page right after
/// it: a read of even one byte past the data stops the test with a fault (in every build, not only
/// under a memory checker) instead of reading whatever follows.
class GuardedBytes {
 public:
  explicit GuardedBytes(std::span<const std::uint8_t> data) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (data.size() + page - 1) / page + (data.empty() ? 1 : 0);
    _mappedSize = (dataPages + 1) * page;
    void* map = ::mmap(nullptr, _mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("GuardedBytes: mmap failed");
    _map = static_cast<std::uint8_t*>(map);
    std::uint8_t* guard = _map + dataPages * page;
    if (::mprotect(guard, page, PROT_NONE) != 0) throw std::runtime_error("GuardedBytes: mprotect failed");
    _data = guard - data.size();
    if (!data.empty()) std::memcpy(_data, data.data(), data.size());
    _size = data.size();
  }
  ~GuardedBytes() { ::munmap(_map, _mappedSize); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  std::span<const std::uint8_t> Span() const { return {_data, _size}; }

 private:
  std::uint8_t* _map = nullptr;
  std::size_t _mappedSize = 0;
  std::uint8_t* _data = nullptr;
  std::size_t _size = 0;
};

/// Bytes from a list of values, for writing expected file contents compactly.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

/// `data` followed by zeros up to `size` bytes.
inline std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> data, std::size_t size) {
  data.resize(size, 0);
  return data;
}

}  // namespace savable_test
