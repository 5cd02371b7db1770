#pragma once
// A target cannon that travels back and forth along a straight path while it is empty, and stops
// for good once the projectile is on its way in: the player times the shot to meet it.

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class CanonController;
class CanonManager;

/// On a cannon's own object, next to its CanonController and its suction volume (the object's
/// trigger). From the level's start it moves the object from where it is placed to `_path` further
/// and back, at `_speed` units per second, one step per physics step (so its motion is a function
/// of the physics time and PositionAt can foresee it). It stops for good, where it stands:
/// - when the flying projectile enters its suction volume (the moment the suction starts, so the
///   suction tweens, the catch and the camera glide see a still cannon);
/// - when its cannon is the cannon manager's current one (the level's first cannon never moves;
///   a catch that comes before any suction stops it too).
class MovingTargetCanon : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;  ///< injected (In)
  engine::Ref<CanonController> _canon;      ///< the cannon it carries (on this object)
  engine::Vector3 _path;                    ///< from the placed position to the far end, world units
  float _speed = 2.0f;                      ///< units per second along the path
  float _phase = 0.0f;                      ///< seconds of travel already done when the level starts

  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// World position after `seconds` more of game time if it keeps moving; where it stands once it
  /// has stopped.
  engine::Vector3 PositionAt(float seconds) const;
  /// Where it was placed: one end of its path (the other is origin() + _path).
  engine::Vector3 origin() const;
  /// False once it has stopped for good.
  bool moving() const { return !_stopped; }
  void StopForGood() { _stopped = true; }

  /// The position on a back-and-forth path after `t` seconds of travel from `origin`.
  static engine::Vector3 Travel(engine::Vector3 origin, engine::Vector3 path, float speed, float t);
  /// Empty when the values make a usable motion, else why not (for level checks).
  static std::string Validate(engine::Vector3 path, float speed);

 protected:
  void OnAwake() override;

 private:
  bool HoldsTheProjectile() const;

  engine::Vector3 _origin;
  bool _placed = false;  // _origin taken
  float _elapsed = 0.0f;
  bool _stopped = false;
};
