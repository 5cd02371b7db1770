#pragma once
// Tweens: move, scale and turn a transform over a duration of scaled time.

#include <cstdint>
#include <functional>

#include "engine/core/math.h"

namespace engine {

class Transform;

/// Easing curves; t in [0, 1] to eased progress.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

/// Eased progress for t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

/// Handle to one running tween. Tweens read their start value when created, advance in frame
/// step 5 (after routines) on scaled time starting with the frame after they were created, set the
/// exact end value on their last frame and then call their completion callback. A tween whose
/// transform is destroyed ends silently (no callback). Copyable; an empty or finished handle is
/// harmless to use. Main thread only.
class Tween {
 public:
  Tween() = default;

  /// World position from its current value to `to` over duration seconds (ease out-quad).
  static Tween Move(Transform& target, Vector3 to, float duration);
  /// Local position from its current value to `to`.
  static Tween LocalMove(Transform& target, Vector3 to, float duration);
  /// Local scale from its current value to `to`.
  static Tween Scale(Transform& target, Vector3 to, float duration);
  /// World rotation from its current value to `to` (spherical).
  static Tween Rotate(Transform& target, Quaternion to, float duration);
  /// A plain value: calls setter with values from `from` to `to`. Never bound to a transform.
  static Tween Value(float from, float to, float duration, std::function<void(float)> setter);

  /// Called once when the tween reaches its end (not when killed without completing). Failures
  /// are caught and logged.
  Tween& OnComplete(std::function<void()> fn);
  /// Replaces the easing (default Ease::OutQuad).
  Tween& SetEase(Ease ease);
  /// Stops the tween; with complete, jumps to the end value and runs the completion callback.
  void Kill(bool complete = false);
  /// True until the tween finished or was killed.
  bool IsActive() const;

  /// Kills every tween of the transform; returns how many.
  static int KillAll(Transform& target, bool complete = false);
  /// Number of running tweens.
  static int activeCount();
  /// Advances every tween by deltaTime seconds (frame step 5; called by the frame loop).
  static void AdvanceAll(float deltaTime);
  /// Drops every tween without callbacks (tests, restarts).
  static void ClearAll();

 private:
  explicit Tween(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

}  // namespace engine
