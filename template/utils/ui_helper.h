#pragma once
// Asks the screen UI whether the pointer is over one of its elements.

#include <vector>

#include "engine/ui/event_system.h"

/// Class-wide queries through the current EventSystem. One shared result list is reused by every
/// query: what RaycastMouse returns is valid until the next query. Main thread only.
class UiHelper {
 public:
  /// Every UI element under the pointer (topmost first), in the shared list. Empty when the scene
  /// has no current EventSystem.
  static std::vector<engine::RaycastResult>& RaycastMouse();
  /// True when the pointer is over at least one valid UI element.
  static bool IsOnUi();

  /// Full-screen panels of the game (a map, a shop) say here while they are open, so that Esc
  /// closes the panel instead of quitting (SettingsHandler asks). Counted: one call with true per
  /// panel opened, one with false when it closes.
  static void SetPanelOpen(bool open);
  /// True while any such panel is open.
  static bool AnyPanelOpen();

 private:
  static std::vector<engine::RaycastResult>& results();
};
