#pragma once
// Haptic feedback through SDL2's haptic subsystem.

namespace engine {

/// Short rumbles on the first haptic device SDL finds (a phone's vibrator, a gamepad). The
/// subsystem is started on the first request; without a device every request does nothing and
/// returns false. Main thread only.
class Haptics {
 public:
  /// Plays a rumble of `strength` (0..1, clamped) for `milliseconds`. False when no device can
  /// rumble (nothing happens then).
  static bool Rumble(float strength, int milliseconds);
  /// True when a device that can rumble is open (starts the subsystem on first use).
  static bool Available();
  /// Closes the device and stops the subsystem (at exit, or to look for devices again).
  static void Shutdown();
};

}  // namespace engine
