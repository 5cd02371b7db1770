#pragma once
// SavableThread: reads a save store's file once and then keeps it up to date from a worker thread.
//
// File layout: seven tables in the order signed 32-bit, unsigned 32-bit, signed 64-bit, unsigned
// 64-bit, 32-bit float, 64-bit float, string. Each table is its entry count N (unsigned 16-bit),
// then the N values, then the N ids (unsigned 16-bit each); all little-endian; strings are a 7-bit
// variable-length byte count then their UTF-8 bytes. The file is the writer's whole buffer (256
// bytes at least, see BinaryWriter), zero after the last id. Readers ignore what follows the last
// table; values the file is too short for read as 0 (empty for strings) with a logged warning.
//
// The worker makes one pass every pass interval (100 ms): when the container's change counter has
// moved past the mark of the last successful write, it rewrites the whole file. Any number of
// changes between two passes cost one write; a failed write is logged once per run of failures and
// retried on every later pass. Consistency: the worker reads the counter first, then copies and
// encodes the record while holding the container's lock (ISavableContainer::LockDataSource), which
// every change of the store also takes; the file itself is written after the lock is released.
// Dispose stops the worker and then writes, on the calling thread, whatever changes it had not yet
// written, so nothing saved before Dispose is lost.
//
// Builds without threads (the browser build) run the same passes on the main thread instead
// (PassRunner::FrameLoop): from the frame loop's end-of-frame hook, once the pass interval has
// passed since the last pass, so between frames and never inside a component's call. The pass is
// the same code with the same order (counter, then the copy under the lock, then the file) and the
// same retries; Dispose removes the hook and writes what is left, as it does after the worker.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "template/savable/data_source.h"
#include "template/savable/file_interface.h"
#include "template/savable/savable_container.h"
#include "template/savable/savable_context.h"

class SavableThread {
 public:
  /// Where the passes run: a worker thread, or the main thread between frames.
  enum class PassRunner { WorkerThread, FrameLoop };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr PassRunner kDefaultRunner = PassRunner::FrameLoop;
#else
  static constexpr PassRunner kDefaultRunner = PassRunner::WorkerThread;
#endif

  /// `file` and `container` must outlive this object. `passInterval` is the pause between passes of
  /// the worker (100 ms; tools and tests may shorten it).
  SavableThread(SavableContext context, IFileInterface& file, ISavableContainer& container,
                std::chrono::milliseconds passInterval = std::chrono::milliseconds(100),
                PassRunner runner = kDefaultRunner);
  /// Disposes (stops the worker, writes what is left).
  virtual ~SavableThread();
  SavableThread(const SavableThread&) = delete;
  SavableThread& operator=(const SavableThread&) = delete;

  /// Starts the worker thread (or, with PassRunner::FrameLoop, the passes between frames). A second
  /// call logs the warning "Thread is already started" and changes nothing; after Dispose it logs a
  /// warning and starts nothing.
  void StartAutoSave();
  /// The worker's body: passes until Dispose. `o` is ignored.
  void AutoSave(void* o);
  /// Stops the worker (waiting for a write in progress) and then writes any change it had not
  /// written yet; a failure of that last write is logged. Safe to call more than once.
  virtual void Dispose();

  /// Fills `dataSource` from the file and returns it. A missing file gives seven empty tables.
  /// Throws SaveFileError (file and offset) when the file cannot be read or a string in it runs
  /// past the end of the data.
  ::DataSource& ReadFile(::DataSource& dataSource);
  /// Encodes the container's current record and writes it to the file; throws what the file
  /// interface throws.
  void WriteFile();

  /// Decodes a save file's bytes; `path` names the file in errors and warnings.
  static ::DataSource Decode(std::span<const std::uint8_t> bytes, const std::string& path);
  /// Encodes a record into the file's bytes (the writer's whole buffer, zero-filled).
  static std::vector<std::uint8_t> Encode(const ::DataSource& data);

 private:
  // One pass: writes the file when the container changed since the last successful write.
  void Pass();

  IFileInterface& _file;
  SavableContext _context;
  ISavableContainer& _container;
  std::uint64_t _currentSaveTime = 0;  // worker only (and Dispose, after the worker has ended)
  std::atomic<bool> _isAutoSave{false};

  std::chrono::milliseconds _passInterval;
  PassRunner _runner;
  int _frameHook = -1;  // PassRunner::FrameLoop: the end-of-frame hook while started
  std::chrono::steady_clock::time_point _lastPass;
  std::thread _worker;
  std::mutex _wakeMutex;
  std::condition_variable _wake;
  bool _failing = false;  // worker only: a run of failed writes is under way
  bool _disposed = false;
};
