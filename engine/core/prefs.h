#pragma once
// Prefs: the integer preferences store that carries state from scene to scene and run to run.
//
// Values live in memory and in one file, `prefs.json` in the data directory (a setting: the command
// line's --data-dir, else $XDG_DATA_HOME/cannon, else ~/.local/share/cannon). The file is read on the
// first access. Every change writes through at once (SetInt, DeleteKey, DeleteAll save the file),
// because a phone-style game can be killed without a quit event; the engine also calls Save on quit.
// Each write replaces the file atomically (temporary file in the same folder, flush, fsync, rename),
// so a crash leaves either the old or the new file, never a half-written one. A damaged file reads as
// defaults with one warning naming the file, and stays untouched until the next successful save,
// which keeps it beside the new file as `prefs.json.damaged` (or `prefs.json.damaged.1`, `.2`, ... when
// that name is taken, so no kept copy is ever replaced). Main thread use; calls are serialised.

#include <string>
#include <string_view>

namespace engine {

/// The integer preferences store described above: values by string key, in memory and in
/// `prefs.json` of the data directory, every change written through. Main thread only.
class Prefs {
 public:
  /// The stored value, or `defaultValue` when the key is absent. Does not store the default.
  static int GetInt(std::string_view key, int defaultValue = 0);
  /// Stores the value (and, with write-through on, saves the file at once).
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  /// Removes the key (saves at once with write-through on).
  static void DeleteKey(std::string_view key);
  /// Removes every key (saves at once with write-through on).
  static void DeleteAll();
  /// Writes the file if anything changed since the last successful write. Returns false (and logs
  /// an error naming the file) when the write failed; the values stay in memory and the next Save
  /// tries again.
  static bool Save();
  /// How many saves failed since the data directory was last set (a later success does not undo
  /// the count: the values of the failed save may have been lost had the run been killed then).
  static int FailedSaves();

  /// Uses `directory` from now on: unsaved changes are saved to the old file first, then the store
  /// is read again from `directory/prefs.json` on the next access. Empty means the default.
  static void SetDataDirectory(std::string directory);
  /// The directory in use (the default when none was set).
  static std::string DataDirectory();
  /// Full path of the preferences file.
  static std::string FilePath();
  /// $XDG_DATA_HOME/cannon when that is an absolute path, else $HOME/.local/share/cannon, else
  /// ./cannon-data (a folder relative to the current one), when `homeless` is then set true so
  /// that the caller can say where the data goes.
  static std::string DefaultDataDirectory(bool* homeless = nullptr);
  /// Write-through on (the default) saves on every change; off leaves saving to Save and quit.
  static void SetWriteThrough(bool on);
  /// Whether write-through is on.
  static bool WriteThrough();

  /// Reads the store from the text of a preferences file, for tests and fuzzing: returns true when
  /// the text is a valid store; `reason` gets what is wrong otherwise. Does not touch the live store.
  static bool CheckText(std::string_view text, std::string* reason);
};

}  // namespace engine
