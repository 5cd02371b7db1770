#pragma once
// The character's life: eyes that follow its flight, squash and stretch, and the win celebration.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class ParticleSystem;
}
class ProjectileController;

/// On the projectile's "Look" child, which holds the body (with its animator) and the eyes. It reads
/// the projectile's state and moves only its own children, never the projectile's transform or
/// body, so the projectile's size and snap rules are untouched. After all frame updates:
/// - the eyes face the camera and their pupils look along the flight (the barrel while seated);
/// - a launch stretches the look along its flight, a catch and the finish squash it (a quarter
///   second, scaled time);
/// - at the finish the look stands exactly on the finish platform's top surface, hops on it, and
///   the `_burst` effects play once.
class ProjectileLook : public engine::Component {
 public:
  engine::Ref<ProjectileController> _projectile;             ///< whose state is shown
  engine::Ref<engine::Transform> _eyes;                      ///< turned to face the camera
  std::vector<engine::Ref<engine::Transform>> _pupils;       ///< moved towards the flight
  std::vector<engine::Ref<engine::ParticleSystem>> _burst;   ///< played once at the finish
  float _squash = 0.3f;      ///< largest scale change of a squash or stretch
  float _squashTime = 0.25f; ///< seconds
  float _pupilReach = 0.25f; ///< pupil offset inside the eye, eye units
  float _hopHeight = 0.45f;  ///< world units of a finish hop
  float _hopSpeed = 1.6f;    ///< hops per second

  void Start() override;
  void LateUpdate() override;

  /// Scale factor of a squash `t` seconds into it: 0 at both ends, at most `_squash`.
  float SquashAt(float t) const;
  /// Height of the finish hop `t` seconds after landing (never below the surface).
  float HopAt(float t) const;

 private:
  void OnStatusChange(int from, int to);
  void LookTowards(engine::Vector3 direction);
  float StandingOffset() const;

  engine::Vector3 _restPosition, _restScale = engine::Vector3::one;
  int _status = -1;
  float _squashClock = 1e9f;
  bool _stretch = false;
  float _finishClock = 0;
  engine::Vector3 _lastDirection = engine::Vector3::up;
};
