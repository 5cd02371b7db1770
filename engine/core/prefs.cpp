/*
 * Holds integer values by string key in one process-wide store and mirrors them to a JSON file.
 * The calls that read or change values take the store's mutex, load the file if that has not been
 * done yet, then work on the map in memory. A change marks the store dirty and, with write-through
 * on, goes straight on to the save routine, which writes only a loaded, dirty store. The helpers
 * that take a Store do no locking themselves, so they rely on the caller holding the mutex.
 */
#include "engine/core/prefs.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/data_folder.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/save_health.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kFileName = "prefs.json";
constexpr std::string_view kFormat = "cannon-prefs";
constexpr int kVersion = 1;

struct Store {
  std::mutex mutex;
  std::string directory;  // empty: default
  bool loaded = false;
  // True while memory holds changes that no successful write has put on disk.
  bool dirty = false;
  bool damagedOnDisk = false;  // the file on disk could not be read; keep it aside on the next save
  bool writeThrough = true;
  int failedSaves = 0;
  // The transparent comparator lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, int, std::less<>> values;
};

// A function-local static is built on first use, so the store is ready even when called during
// another file's static initialisation.
Store& store() {
  static Store s;
  return s;
}

std::string DirectoryOf(const Store& s) {
  return s.directory.empty() ? Prefs::DefaultDataDirectory() : s.directory;
}

std::string PathOf(const Store& s) { return (fs::path(DirectoryOf(s)) / kFileName).string(); }

// Parses a preferences file; empty optional with `reason` set when it is damaged.
std::optional<std::map<std::string, int, std::less<>>> ParseText(std::string_view text, std::string* reason) {
  std::vector<Problem> problems;
  auto doc = json_util::Parse(text, "prefs", problems);
  if (!doc || !problems.empty()) {
    const Problem* first = problems.empty() ? nullptr : &problems.front();
    *reason = !first ? "not valid JSON" : first->path.empty() ? first->message : first->path + ": " + first->message;
    return std::nullopt;
  }
  if (!doc->is_object()) {
    *reason = "expected an object, got " + json_util::Describe(*doc);
    return std::nullopt;
  }
  auto format = doc->find("format");
  if (format == doc->end() || *format != kFormat) {
    *reason = "\"format\" is not \"cannon-prefs\"";
    return std::nullopt;
  }
  auto version = doc->find("version");
  if (version == doc->end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
    *reason = fmt::format("unsupported \"version\" (this build reads version {})", kVersion);
    return std::nullopt;
  }
  auto ints = doc->find("ints");
  if (ints == doc->end() || !ints->is_object()) {
    *reason = "\"ints\" is missing or not an object";
    return std::nullopt;
  }
  std::map<std::string, int, std::less<>> values;
  for (auto it = ints->begin(); it != ints->end(); ++it) {
    const json& v = it.value();
    // The JSON library stores non-negative integers as unsigned, so these are compared as uint64:
    // 18446744073709551615 read as int64 would become -1 and slip through. 3000000000 fails
    // against 2147483647, -5 takes the signed branch and passes, and 1.0 is a float and is
    // refused.
    bool fits = v.is_number_integer() &&
                (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                        : (v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX));
    if (!fits) {
      *reason = fmt::format("/ints/{}: expected a 32-bit integer, got {}", it.key(), json_util::Describe(v));
      // One bad entry rejects the whole file; the entries gathered so far sit in a local map, so
      // no partial set gets out.
      return std::nullopt;
    }
    values[it.key()] = v.get<int>();
  }
  return values;
}

void EnsureLoaded(Store& s) {
  if (s.loaded) return;
  // Set before the read, so a file that fails to load is not parsed again, nor warned about again,
  // on every access.
  s.loaded = true;
  s.values.clear();
  s.dirty = false;
  s.damagedOnDisk = false;
  std::string path = PathOf(s);
  std::error_code ec;
  if (!fs::exists(path, ec)) return;  // first run: every key at its default
  std::string error;
  auto text = json_util::ReadWholeFile(path, &error);
  std::string reason;
  std::optional<std::map<std::string, int, std::less<>>> values;
  if (!text)
    reason = "cannot read it: " + error;
  else
    values = ParseText(*text, &reason);
  if (!values) {
    // The store stays clean here, so a bare Save leaves the damaged file alone; it takes a change
    // to trigger the write that moves it aside.
    s.damagedOnDisk = true;
    Log::Warningf("PREFS: [{}] damaged file ({}); every preference reads as its default. The file is "
                  "kept until the next save, which moves it to {}.damaged (numbered when that name is taken).",
                  path, reason, kFileName);
    return;
  }
  s.values = std::move(*values);
}

// Keys come out in sorted order, so equal values give identical text whatever order they were set
// in.
std::string Serialise(const Store& s) {
  json ints = json::object();
  for (const auto& [k, v] : s.values) ints[k] = v;
  json doc = {{"format", kFormat}, {"version", kVersion}, {"ints", ints}};
  return doc.dump(2) + "\n";
}

// Where a damaged file is kept: PATH.damaged, else the first free PATH.damaged.N, so a second
// damaged file never replaces the first kept one.
std::string FreeDamagedName(const std::string& path) {
  std::error_code ec;
  std::string name = path + ".damaged";
  // symlink_status does not follow links, so a dangling link also counts as taken. With .damaged
  // and .damaged.1 present, the loop ends on .damaged.2.
  for (int n = 1; fs::symlink_status(name, ec).type() != fs::file_type::not_found; ++n)
    name = fmt::format("{}.damaged.{}", path, n);
  return name;
}

// Creates the folder on the first save, then replaces the file atomically; a damaged file is kept
// beside the new one.
bool WriteStore(const std::string& path, const std::string& data, const std::string& keepOldAs, std::string* error) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the folder already exists.
  if (ec) {
    *error = "cannot create the folder: " + ec.message();
    return false;
  }
  return WriteFileAtomically(path, data, error, keepOldAs);
}

// Returns true when there is nothing to write. A failure leaves both dirty and damagedOnDisk set,
// so the next attempt repeats the same work, including keeping the damaged file.
bool SaveLocked(Store& s) {
  if (!s.loaded || !s.dirty) return true;
  std::string path = PathOf(s);
  std::string error;
  // Another copy that took the folder over must not have its progress undone by this one's.
  if (!DataFolderGuard::MayWrite(&error)) {
    ++s.failedSaves;
    SaveHealth::Failed(path, error);
    Log::Errorf("PREFS: [{}] not saved: {}.", path, error);
    return false;
  }
  const std::string keepAs = s.damagedOnDisk ? FreeDamagedName(path) : std::string();
  if (!WriteStore(path, Serialise(s), keepAs, &error)) {
    ++s.failedSaves;
    SaveHealth::Failed(path, error);
    Log::Errorf("PREFS: [{}] could not save ({}); the values stay in memory and the next save tries again.",
                path, error);
    return false;
  }
  SaveHealth::Succeeded(path);
  if (s.damagedOnDisk) Log::Infof("PREFS: [{}] the damaged file was kept as {}", path, keepAs);
  s.dirty = false;
  s.damagedOnDisk = false;
  return true;
}

// The save result is dropped here; a failure still shows in failedSaves, the log and the dirty
// flag.
void Changed(Store& s) {
  s.dirty = true;
  if (s.writeThrough) SaveLocked(s);
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  return it == s.values.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  // Storing an unchanged value costs no disk write, except while a damaged file is still waiting
  // to be replaced. An absent key is stored even when its value equals the caller's default.
  if (it != s.values.end() && it->second == value && !s.damagedOnDisk) return;
  s.values[std::string(key)] = value;
  Changed(s);
}

bool Prefs::HasKey(std::string_view key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  // Removing an absent key changes nothing and writes nothing.
  if (it == s.values.end()) return;
  s.values.erase(it);
  Changed(s);
}

void Prefs::DeleteAll() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  s.values.clear();
  // Runs even when the map was already empty, so this call can also replace a damaged file.
  Changed(s);
}

// Does not load the store: before the first access there is nothing to save, and it returns true.
bool Prefs::Save() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return SaveLocked(s);
}

void Prefs::SetDataDirectory(std::string directory) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Must come before the directory changes, because the save path is worked out from s.directory.
  SaveLocked(s);
  s.directory = std::move(directory);
  // Clearing this makes the next access read from the new directory.
  s.loaded = false;
  s.values.clear();
  s.dirty = false;
  s.damagedOnDisk = false;
  s.failedSaves = 0;
}

int Prefs::FailedSaves() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.failedSaves;
}

std::string Prefs::DataDirectory() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return DirectoryOf(s);
}

std::string Prefs::FilePath() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return PathOf(s);
}

// Takes no lock, which matters because DirectoryOf calls it with the mutex already held. A
// relative or empty XDG_DATA_HOME is skipped in favour of HOME.
std::string Prefs::DefaultDataDirectory(bool* homeless) {
  if (homeless) *homeless = false;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return (fs::path(xdg) / "cannon").string();
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
    return (fs::path(home) / ".local" / "share" / "cannon").string();
  if (homeless) *homeless = true;
  return "cannon-data";
}

// Switching it on does not itself save pending changes; they go out with the next change or Save.
void Prefs::SetWriteThrough(bool on) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.writeThrough = on;
}

// Needs no lock, since parsing works only on its arguments. On success reason is overwritten with
// an empty string.
bool Prefs::CheckText(std::string_view text, std::string* reason) {
  std::string r;
  bool ok = ParseText(text, &r).has_value();
  if (reason) *reason = r;
  return ok;
}

}  // namespace engine
