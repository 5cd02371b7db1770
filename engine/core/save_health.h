#pragma once
// Whether the player's progress is being kept. Every store that writes the data folder reports the
// outcome of each save here; the frame drawer shows a small notice on screen while a save is
// failing (engine/ui/frame_drawer.h), so a player in a window learns that progress stopped being
// kept (a full disk, a read-only folder, a folder another copy took over) instead of playing on
// in the belief that it is. The log gets each failure from the store itself.

#include <string>

namespace engine {

/// The process-wide record of failing saves described above. Every call is thread-safe (the save
/// store's writer reports from its own thread).
class SaveHealth {
 public:
  /// A save of `file` failed for `reason`; the next save of it is still tried. Thread-safe.
  static void Failed(const std::string& file, const std::string& reason);
  /// A save of `file` succeeded: a notice shown for that file goes away. Thread-safe.
  static void Succeeded(const std::string& file);
  /// The notice to show now: empty while every file's last save succeeded, else one short
  /// sentence naming the first failing file's reason. Thread-safe.
  static std::string Notice();
  /// Forgets every failure (tests, a new data folder).
  static void Reset();
};

}  // namespace engine
