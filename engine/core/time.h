#pragma once
// Frame time and application settings.

#include <cstdint>
#include <string>

namespace engine {

/// The frame clock, written by the frame loop at the start of every frame. Main thread only.
class Time {
 public:
  /// Seconds of scaled time this frame (fixedDeltaTime inside FixedUpdate and the fixed-step hooks).
  static float deltaTime();
  /// Seconds of real frame time, not scaled (capped like deltaTime at maximumDeltaTime).
  static float unscaledDeltaTime();
  ///@{
  /// Seconds per fixed step; 0.02 by default. A value below 0.0001 s (or NaN) is a programmer error
  /// (ENGINE_ASSERT, engine/core/assert.h) and sets 0.0001 s.
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  ///@}
  ///@{
  /// Multiplier of deltaTime, routine waits, tweens, timed calls and fixed steps; 1 by default,
  /// 0 pauses them. A negative (or NaN) scale is a programmer error (ENGINE_ASSERT) and sets 0.
  static float timeScale();
  static void SetTimeScale(float scale);
  ///@}
  /// Scaled seconds since start-up, at the start of this frame.
  static float time();
  /// The same in double precision (the engine's own clock for waits).
  static double timeAsDouble();
  /// Unscaled seconds since start-up, at the start of this frame.
  static float unscaledTime();
  /// The same in double precision.
  static double unscaledTimeAsDouble();
  /// Scaled seconds of the fixed steps run so far.
  static float fixedTime();
  /// Frames started so far (1 during the first frame).
  static std::int64_t frameCount();
  ///@{
  /// The most scaled time one frame may advance (and so of fixed steps per frame); 1/3 s default.
  /// A value below 0.001 s (or NaN) is a programmer error (ENGINE_ASSERT) and sets 0.001 s.
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  ///@}
  /// True while FixedUpdate and the fixed-step hooks run.
  static bool inFixedTimeStep();

  /// Resets the clock to zero, timeScale to 1 and fixedDeltaTime to 0.02 (tests, restarts).
  static void Reset();
};

/// Application-wide settings and requests.
class Application {
 public:
  ///@{
  /// Frames per second the window paces to; 60 by default. <= 0 means unpaced.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  ///@}
  /// Asks the frame loop to stop after the current frame.
  static void Quit();
  /// True from Quit until the frame loop stopped (or ClearQuitRequest).
  static bool isQuitRequested();
  /// Clears a quit request (tests).
  static void ClearQuitRequest();
  /// Opens an address outside the app through the platform; false when the platform cannot or the
  /// address fails IsSafeUrl (engine/core/platform.h).
  static bool OpenURL(const std::string& url);
};

}  // namespace engine
