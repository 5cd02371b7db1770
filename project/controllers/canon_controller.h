#pragma once
// A cannon of the chain: muzzle and breech points, force, camera offset, aiming and the fire pulse.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"

/// Whether a cannon is the level's starting cannon (set by the cannon manager, read by nobody).
enum class CanonSelectionStatus : std::int32_t { TRUE = 0, FALSE = 1 };
/// The cannon manager's aiming switch; CantRotate freezes aiming.
enum class RotateStatus : std::int32_t { CanRotate = 0, CantRotate = 1 };

/// Plain record kept for level data that carries a selection flag; nothing creates one.
class Canon {
 public:
  ::CanonSelectionStatus CanonSelectionStatus = ::CanonSelectionStatus::FALSE;
};

/// One cannon. Aims in the world x-y plane (turns about world z). Its muzzle `_shootingPoint` and
/// breech `_startPosition` must be set, apart, and lie on the cannon's local x axis (muzzle on +x)
/// so that the drag direction and the firing direction agree. It must carry one ProjectileDetector
/// on its object or below it.
class CanonController : public InjectedMono {
 public:
  /// FALSE by default; the cannon manager sets its starting cannon to TRUE.
  ::CanonSelectionStatus CanonSelectionStatus = ::CanonSelectionStatus::FALSE;
  engine::Ref<engine::Transform> _shootingPoint;   ///< muzzle; the projectile leaves from here
  engine::Ref<engine::Transform> _startPosition;   ///< breech; firing direction is breech -> muzzle
  float _shootingForce = 10.0f;                    ///< launch impulse (velocity x projectile mass)
  float StartingRotation = 0.0f;                   ///< degrees about local z, applied on the first frame
  float _minAngle = 0.0f;                          ///< inert designer data: no behaviour reads it
  float _maxAngle = 0.0f;                          ///< inert designer data: no behaviour reads it
  engine::Vector3 _cameraOffset;                   ///< camera stands at cannon position minus this
  std::int32_t _reverse = 0;                       ///< inert designer data
  engine::Ref<engine::Transform> _suckingPos;      ///< inert designer data
  float scaleCoeff = 2.0f;                         ///< size factor of the fire pulse
  float time = 0.2f;                               ///< seconds of each half of the fire pulse

  engine::Transform* ShootingPoint() const { return _shootingPoint.get(); }
  void SetShootingPoint(engine::Transform* t) { _shootingPoint = t; }
  engine::Transform* StartPosition() const { return _startPosition.get(); }
  void SetStartPosition(engine::Transform* t) { _startPosition = t; }
  float ShootingForce() const { return _shootingForce; }
  void SetShootingForce(float v) { _shootingForce = v; }
  float MinAngle() const { return _minAngle; }
  void SetMinAngle(float v) { _minAngle = v; }
  float MaxAngle() const { return _maxAngle; }
  void SetMaxAngle(float v) { _maxAngle = v; }
  engine::Vector3 CameraOffset() const { return _cameraOffset; }
  void SetCameraOffset(engine::Vector3 v) { _cameraOffset = v; }
  engine::Transform* SuckingPos() const { return _suckingPos.get(); }

  void Start() override;

  /// Unit breech-to-muzzle direction with z then zeroed (so shorter than 1 when the points differ
  /// in z).
  engine::Vector3 GetDirectionToShoot() const;
  /// Sets the world rotation to the shortest turn of world +x onto directionVector, unless status
  /// is CantRotate. A zero (or near-zero) direction, as on the frame a touch begins, keeps the
  /// current rotation: turning to "no direction" has no meaning, and snapping to +x would fire the
  /// cannon somewhere the player never aimed.
  void LookAtDirection(engine::Vector3 directionVector, RotateStatus status);
  /// Makes this cannon's catch detector deaf for 0.5 s (the projectile has just left it).
  void DetectorDisable();
  /// Fire pulse: scale up by scaleCoeff over `time`, then back down over `time`.
  void Animate();
};
