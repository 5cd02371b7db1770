#pragma once
// The entry point for a short haptic pulse.

#include <functional>

/// Class-wide; no state of its own. SmallHaptic plays a short rumble when the player has haptics
/// on (SettingsHandler::IsHaptic) and the device has something that can rumble; otherwise nothing.
class HapticHandler {
 public:
  /// Asks for a short pulse. Returns whether one was played.
  static bool SmallHaptic();
  /// Opens the haptics device now, when haptics are on and a window runs, so that the first pulse
  /// (at the end of a level) does not pay for finding it.
  static void Prepare();
  /// What plays the pulse (strength 0..1, milliseconds); the default is the platform's haptics.
  /// Tests replace it.
  static std::function<bool(float, int)>& Pulse();
};
