/*
 * Moves the save record between memory and its file. Decode and Encode walk the seven tables in
 * one fixed order, so a change to one needs the same change in the other. Pass writes the whole
 * file when the container's change counter is ahead of _currentSaveTime, and is driven either by a
 * worker thread or by an end-of-frame hook. ReadFile comes before StartAutoSave, and Dispose ends
 * the passes before it makes a last write.
 */
#include "template/savable/savable_thread.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "template/savable/binary_reader.h"
#include "template/savable/binary_writer.h"
#include "template/savable/byte_reader.h"
#include "template/savable/savable_api_utils.h"
#include "template/savable/save_file_error.h"

namespace {

// Reads one table: count, values, ids. Notes the table's name when the file ended inside it.
template <class T, class Reader>
void ReadTable(BinaryReader& reader, UShortReader& ushorts, std::uint16_t& count, SavableArray<T>& values,
               SavableArray<std::uint16_t>& ids, const char* table, const char*& shortTable) {
  // shortTable is set once, by the table in which the first short read happened; later tables see
  // wasShort and leave it alone.
  const bool wasShort = reader.FirstShortRead().has_value();
  count = ushorts.Read();
  Reader valueReader(reader);
  values = SavableAPIUtils::Create<T>(count, valueReader);
  ids = SavableAPIUtils::Create<std::uint16_t>(count, ushorts);
  if (!wasShort && reader.FirstShortRead()) shortTable = table;
}

template <class T, class WriteValue>
void WriteTable(BinaryWriter& writer, std::uint16_t count, const SavableArray<T>& values,
                const SavableArray<std::uint16_t>& ids, WriteValue write) {
  // The smallest of the three sizes is written as the count, so it matches the entries that
  // follow; a null array gives an empty table.
  std::size_t n = count;
  n = std::min(n, values ? values->size() : 0);
  n = std::min(n, ids ? ids->size() : 0);
  writer.WriteUInt16(static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) write((*values)[i]);
  for (std::size_t i = 0; i < n; ++i) writer.WriteUInt16((*ids)[i]);
}

std::string Detail(const std::exception& e) {
  if (const auto* save = dynamic_cast<const SaveFileError*>(&e)) return save->Detail();
  return e.what();
}

}  // namespace

SavableThread::SavableThread(SavableContext context, IFileInterface& file, ISavableContainer& container,
                             std::chrono::milliseconds passInterval, PassRunner runner)
    : _file(file), _context(std::move(context)), _container(container), _passInterval(passInterval), _runner(runner) {}

SavableThread::~SavableThread() { Dispose(); }

void SavableThread::StartAutoSave() {
  if (_disposed) {
    engine::Log::Warningf("SAVE: [{}] the store is disposed; its worker is not started again", _context.SourceFilePath);
    return;
  }
  if (_isAutoSave.load() || _worker.joinable() || _frameHook >= 0) {
    engine::Log::Warning("Thread is already started");
    return;
  }
  // Set before the thread starts, or AutoSave's loop could see false and end at once.
  _isAutoSave.store(true);
  if (_runner == PassRunner::FrameLoop) {
    // The first pass comes at the end of the first frame, as the worker's first pass comes at once.
    _lastPass = std::chrono::steady_clock::now() - _passInterval;
    // The store's passes last until Dispose removes the hook, across Engine::Reset.
    _frameHook = engine::Engine::AddEndOfFrameHook(
        [this] {
          const auto now = std::chrono::steady_clock::now();
          if (now - _lastPass < _passInterval) return;
          _lastPass = now;
          Pass();
        },
        engine::CallbackLifetime::Process);
    return;
  }
  _worker = std::thread([this] { AutoSave(nullptr); });
}

void SavableThread::AutoSave(void* /*o*/) {
  while (_isAutoSave.load()) {
    Pass();
    // Pass runs without _wakeMutex, so Dispose can clear the flag during a write; the predicate is
    // checked before sleeping, so that wake-up is not missed.
    std::unique_lock lock(_wakeMutex);
    _wake.wait_for(lock, _passInterval, [this] { return !_isAutoSave.load(); });
  }
}

void SavableThread::Pass() {
  // Read before writing: if the count goes from 5 to 6 during the write, 5 is kept and the next
  // pass writes again.
  std::uint64_t s = _container.SavedTimes();
  if (_currentSaveTime < s) {
    try {
      WriteFile();
      if (_failing) {
        engine::Log::Infof("SAVE: [{}] written again after failed writes", _context.SourceFilePath);
        _failing = false;
      }
    } catch (const std::exception& e) {
      if (!_failing) {
        engine::Log::Errorf("SAVE: [{}] write failed ({}); retrying on every pass", _context.SourceFilePath,
                            Detail(e));
      }
      _failing = true;
      // Zero keeps the container's counter ahead, so the next pass retries even without a new
      // change.
      s = 0;
    } catch (...) {
      if (!_failing) {
        engine::Log::Errorf("SAVE: [{}] write failed with an unknown error, retrying on every pass",
                            _context.SourceFilePath);
      }
      _failing = true;
      s = 0;
    }
    _currentSaveTime = s;
  }
}

void SavableThread::Dispose() {
  if (_disposed) return;
  _disposed = true;
  const bool started = _worker.joinable() || _frameHook >= 0;
  {
    // Under the lock the flag cannot change between the worker's check and its sleep, which would
    // lose the notify and delay the join by up to one interval.
    std::lock_guard lock(_wakeMutex);
    _isAutoSave.store(false);
  }
  _wake.notify_all();
  // When ReadFile throws in the store's constructor, this runs from ~SavableThread after the
  // container's later members are gone; returning here avoids touching them and leaves the
  // unreadable file as it was.
  if (!started) return;
  if (_frameHook >= 0) {
    engine::Engine::RemoveHook(_frameHook);
    _frameHook = -1;
  } else {
    _worker.join();
  }
  // No pass can run any more, so this catches changes made since the last one, or retries a failed
  // write once.
  if (_currentSaveTime < _container.SavedTimes()) {
    try {
      WriteFile();
    } catch (const std::exception& e) {
      engine::Log::Errorf("SAVE: [{}] the last write at dispose failed ({}); recent changes are not saved",
                          _context.SourceFilePath, Detail(e));
    } catch (...) {
      engine::Log::Errorf("SAVE: [{}] the last write at dispose failed, recent changes are not saved",
                          _context.SourceFilePath);
    }
  }
}

::DataSource SavableThread::Decode(std::span<const std::uint8_t> bytes, const std::string& path) {
  ::DataSource d;
  BinaryReader reader(bytes, path);
  UShortReader ushorts(reader);
  const char* shortTable = nullptr;
  ReadTable<std::int32_t, IntReader>(reader, ushorts, d.CountInts, d.Ints, d.IntIds, "signed 32-bit", shortTable);
  ReadTable<std::uint32_t, UIntReader>(reader, ushorts, d.CountUInts, d.UInts, d.UIntIds, "unsigned 32-bit",
                                       shortTable);
  ReadTable<std::int64_t, LongReader>(reader, ushorts, d.CountLong, d.Longs, d.LongIds, "signed 64-bit",
                                      shortTable);
  ReadTable<std::uint64_t, ULongReader>(reader, ushorts, d.CountULong, d.ULongs, d.ULongIds, "unsigned 64-bit",
                                        shortTable);
  ReadTable<float, FloatReader>(reader, ushorts, d.CountFloat, d.Floats, d.FloatIds, "32-bit float", shortTable);
  ReadTable<double, DoubleReader>(reader, ushorts, d.CountDouble, d.Doubles, d.DoubleIds, "64-bit float",
                                  shortTable);
  ReadTable<std::string, StringReader>(reader, ushorts, d.CountString, d.Strings, d.StringIds, "string",
                                       shortTable);
  // Empty input is what a store gets when no file exists yet, so it brings no warning.
  if (shortTable != nullptr && !bytes.empty()) {
    engine::Log::Warningf(
        "SAVE: [{}] byte {}: the file ends early in the {} table; the missing counts, ids and values read as 0",
        path, *reader.FirstShortRead(), shortTable);
  }
  return d;
}

std::vector<std::uint8_t> SavableThread::Encode(const ::DataSource& d) {
  BinaryWriter w;
  WriteTable(w, d.CountInts, d.Ints, d.IntIds, [&](std::int32_t v) { w.WriteUInt32(static_cast<std::uint32_t>(v)); });
  WriteTable(w, d.CountUInts, d.UInts, d.UIntIds, [&](std::uint32_t v) { w.WriteUInt32(v); });
  WriteTable(w, d.CountLong, d.Longs, d.LongIds, [&](std::int64_t v) { w.WriteUInt64(static_cast<std::uint64_t>(v)); });
  WriteTable(w, d.CountULong, d.ULongs, d.ULongIds, [&](std::uint64_t v) { w.WriteUInt64(v); });
  WriteTable(w, d.CountFloat, d.Floats, d.FloatIds, [&](float v) { w.WriteUInt32(std::bit_cast<std::uint32_t>(v)); });
  WriteTable(w, d.CountDouble, d.Doubles, d.DoubleIds,
             [&](double v) { w.WriteUInt64(std::bit_cast<std::uint64_t>(v)); });
  WriteTable(w, d.CountString, d.Strings, d.StringIds, [&](const std::string& v) { w.WriteString(v); });
  // The zero fill goes along: an empty store has 14 bytes of counts but yields 256, and Decode
  // ignores the rest because it stops after the seventh table.
  return w.TakeBuffer();
}

::DataSource& SavableThread::ReadFile(::DataSource& dataSource) {
  const std::vector<std::uint8_t> bytes = _file.ReadBytes(_context.SourceFilePath);
  // Assigned only after decoding succeeds, so a throw leaves the caller's record unchanged.
  dataSource = Decode(bytes, _context.SourceFilePath);
  return dataSource;
}

void SavableThread::WriteFile() {
  std::vector<std::uint8_t> bytes;
  {
    // The copy shares its arrays with the live record, and saves change values in place, so
    // encoding has to finish under the lock.
    auto lock = _container.LockDataSource();
    const ::DataSource copy = _container.DataSource();
    bytes = Encode(copy);
  }
  // The lock is released by now, so slow disk work does not hold up saves and lookups.
  _file.WriteBytes(_context.SourceFilePath, bytes);
}
