#pragma once
// Frame pacing for displays that call back at their own rate: the browser's animation frames come
// at the display's refresh (60, 90, 120 Hz or more, and slower in a background tab), while the game
// runs its frames at Application::targetFrameRate. Portable (no browser API), so it is tested
// natively; the web platform (engine/platform/web_platform.h) asks it on every animation frame.

namespace engine {

/// Decides, for each display callback, whether a game frame runs in it.
///
/// Deadlines step by whole periods from the first game frame, as the desktop window's do, so that
/// on a display faster than the target the early callbacks are skipped and the game keeps the
/// target rate on average (at 90 Hz: frames in two callbacks of three). A callback up to a quarter
/// period before its deadline counts as on time, so the jitter of a display at the target rate
/// never skips a frame. A game frame more than one period late starts a new beat (no burst of short
/// frames to catch up after a stall or a hidden tab).
class FramePacer {
 public:
  /// True when a game frame should run in the callback at `nowSeconds` (any monotonic clock);
  /// then `frameSeconds` gets the time since the last game frame (the first gets one period).
  /// A target rate <= 0 runs a frame in every callback.
  bool Due(double nowSeconds, int targetFrameRate, double& frameSeconds);
  /// Forgets the beat: the next callback runs a frame (after the page was hidden, for instance).
  void Restart() { started_ = false; }

 private:
  bool started_ = false;
  double lastFrame_ = 0;
  double deadline_ = 0;
};

}  // namespace engine
