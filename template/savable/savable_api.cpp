/*
 * Holds the live record behind _dataMutex and pairs it with a SavableThread that saves it. Each
 * stored value or delete changes the record under the lock and then raises _savedTimes; the thread
 * compares that counter with the last one it wrote, takes the same lock and encodes the record.
 * Lookups take the lock too, because asking for an absent id adds it. Construction must read the
 * file before the worker starts, and Dispose must run before the members go away.
 */
#include "template/savable/savable_api.h"

#include <initializer_list>

#include "template/savable/savable_api_utils.h"

// _savable receives *this before _data, _savedTimes and _dataMutex exist, which works because its
// constructor only stores the reference.
SavableAPI::SavableAPI(SavableContext context, IFileInterface& file, std::chrono::milliseconds passInterval)
    : _savable(std::move(context), file, *this, passInterval) {
  _data = ::DataSource{};
  // ReadFile fills _data without the lock, so it has to finish before a worker exists; if it
  // throws, nothing has been started.
  _savable.ReadFile(_data);
  _savable.StartAutoSave();
  InitValsIfNeed();
}

// Members die in reverse order, _dataMutex and _data before _savable, so the worker has to be
// stopped here while they still exist.
SavableAPI::~SavableAPI() { Dispose(); }

void SavableAPI::Dispose() { _savable.Dispose(); }

// Every table whose id array is absent gets an empty one (after a successful read all exist).
void SavableAPI::InitValsIfNeed() {
  std::lock_guard lock(_dataMutex);
  for (SavableArray<std::uint16_t>* ids : {&_data.IntIds, &_data.UIntIds, &_data.LongIds, &_data.ULongIds,
                                           &_data.FloatIds, &_data.DoubleIds, &_data.StringIds}) {
    if (!*ids) *ids = std::make_shared<std::vector<std::uint16_t>>();
  }
}

// The change is complete (and its lock released) before the counter moves, so a worker that has
// read the new count always copies the finished state.
void SavableAPI::CountChange() { _savedTimes.fetch_add(1, std::memory_order_release); }

#define SAVABLE_TABLE_OPS(Name, Type, Count, Ids, Values)                                          \
  void SavableAPI::Save##Name(std::uint16_t id, Type value) {                                      \
    bool stored;                                                                                   \
    {                                                                                              \
      std::lock_guard lock(_dataMutex);                                                            \
      stored = SavableAPIUtils::Update(_data.Count, _data.Ids, _data.Values, id, value);           \
    }                                                                                              \
    if (stored) CountChange();                                                                     \
  }                                                                                                \
  void SavableAPI::Delete##Name(std::uint16_t id) {                                                \
    {                                                                                              \
      std::lock_guard lock(_dataMutex);                                                            \
      SavableAPIUtils::Delete(_data.Ids, _data.Values, _data.Count, id);                           \
    }                                                                                              \
    CountChange();                                                                                 \
  }

// The value type must match the value array or the line fails to compile, but counts and id arrays
// have the same types in every table, so a mix-up there would compile.
SAVABLE_TABLE_OPS(Int, std::int32_t, CountInts, IntIds, Ints)
SAVABLE_TABLE_OPS(UInt, std::uint32_t, CountUInts, UIntIds, UInts)
SAVABLE_TABLE_OPS(Long, std::int64_t, CountLong, LongIds, Longs)
SAVABLE_TABLE_OPS(ULong, std::uint64_t, CountULong, ULongIds, ULongs)
SAVABLE_TABLE_OPS(Float, float, CountFloat, FloatIds, Floats)
SAVABLE_TABLE_OPS(Double, double, CountDouble, DoubleIds, Doubles)
SAVABLE_TABLE_OPS(String, const std::string&, CountString, StringIds, Strings)
#undef SAVABLE_TABLE_OPS

std::int32_t SavableAPI::GetInt(std::uint16_t id, std::int32_t defaultValue) {
  // On an empty table GetInt(7, 5) adds id 7 with 5, so a later GetInt(7, 9) returns 5.
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(_data.CountInts, _data.IntIds, _data.Ints, id, defaultValue);
}

std::uint32_t SavableAPI::GetUInt(std::uint16_t id, std::uint32_t defaultValue) {
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(_data.CountUInts, _data.UIntIds, _data.UInts, id, defaultValue);
}

std::int64_t SavableAPI::GetLong(std::uint16_t id, std::int64_t defaultValue) {
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(_data.CountLong, _data.LongIds, _data.Longs, id, defaultValue);
}

std::uint64_t SavableAPI::GetULong(std::uint16_t id, std::uint64_t defaultValue) {
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(_data.CountULong, _data.ULongIds, _data.ULongs, id, defaultValue);
}

double SavableAPI::GetFloat(std::uint16_t id, float defaultValue) {
  std::lock_guard lock(_dataMutex);
  return static_cast<double>(SavableAPIUtils::GetValue(_data.CountFloat, _data.FloatIds, _data.Floats, id, defaultValue));
}

double SavableAPI::GetDouble(std::uint16_t id, double defaultValue) {
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(_data.CountDouble, _data.DoubleIds, _data.Doubles, id, defaultValue);
}

std::string SavableAPI::GetString(std::uint16_t id, const std::string& defaultValue) {
  std::lock_guard lock(_dataMutex);
  // The string is copied out under the lock, so a later in-place SaveString cannot change what the
  // caller got.
  return SavableAPIUtils::GetValue(_data.CountString, _data.StringIds, _data.Strings, id, defaultValue);
}

std::shared_ptr<const std::vector<std::uint16_t>> SavableAPI::GetAllIdsOfString() const {
  std::lock_guard lock(_dataMutex);
  return _data.StringIds;
}

std::uint64_t SavableAPI::SavedTimes() const { return _savedTimes.load(std::memory_order_acquire); }

::DataSource SavableAPI::DataSource() const { return _data; }

// std::mutex is not recursive: whoever holds this lock must not call a Save, Delete or Get on the
// same thread, and DataSource() takes no lock because the worker calls it while holding this one.
std::unique_lock<std::mutex> SavableAPI::LockDataSource() const { return std::unique_lock(_dataMutex); }
