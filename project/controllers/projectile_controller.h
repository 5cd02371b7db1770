#pragma once
// The projectile: the character the cannons shoot. Owns its flight state, body, size, facing and
// animation flags.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"
#include "template/signal/signal_records.h"

namespace engine {
class Animator;
class BoxCollider;
class Camera;
class Rigidbody;
}  // namespace engine
class BallActor;
class DataHandler;
class TrajectorySimulation;

/// Flight state of the projectile.
enum class ProjectileStatus : std::int32_t { ISFLY = 0, ISINCANON = 1, ISFINISH = 2, ISSTOP = 3 };

/// Designer configuration of the projectile.
struct ProjectileConfig {
  float ShootingScale = 1.0f;  ///< size factor while flying (times the starting scale)
};

/// One per scene. Seated by the cannon manager, launched on release, judged by CollisionController.
class ProjectileController : public InjectedMono {
 public:
  engine::Ref<DataHandler> _dataHandler;                        ///< injected (In): effects holder
  ::ProjectileStatus ProjectileStatus = ::ProjectileStatus::ISINCANON;
  engine::Ref<engine::Animator> _animator;                      ///< parameters "IsFly", "IsFinish"
  engine::Ref<engine::Rigidbody> _rigidbody;                    ///< the flying body
  ProjectileConfig _projectileConfig;
  engine::Ref<engine::Transform> _projectileSpine;              ///< effects play here; carries a box collider
  engine::Ref<TrajectorySimulation> _trajectorySimulation;      ///< found on the first frame
  engine::Ref<BallActor> _ballActor;                            ///< hidden ball, set by the prediction scene
  engine::Vector3 _startingScale = engine::Vector3::one;        ///< 1.8 x placed scale from OnSyncStart
  engine::Ref<engine::Camera> _camera;                          ///< main camera, found on the first frame
  engine::Ref<engine::BoxCollider> _boxCollider;                ///< switched off at the finish

  /// The normal (seated) size; the suction tweens return to it.
  engine::Vector3 StartingScale() const { return _startingScale; }

  void OnSyncStart() override;
  void Start() override;
  void Update() override;

  /// Moves to data.Position and turns world up onto data.Direction.
  void SetTransform(const OnStartSetProjectileTransform& data);
  /// Aiming frame: turns along `direction`, hands origin and direction x power to the hidden ball
  /// and re-runs the prediction. A zero direction (the frame a touch begins) changes nothing: the
  /// rotation stays valid and the line keeps its last prediction.
  void LookAtRotation(engine::Vector3 direction, float power, engine::Vector3 origin);
  /// Launch from `position` with impulse Direction x Force; flight size; flags 0.01 s later.
  void OnShootProjectile(engine::Vector3 Direction, float Force, engine::Vector3 position);
  /// Animator on, "IsFly" false.
  void DisableAnimation();
  /// Time scale 1, trajectory dots reset, seated size unless isFinish, gravity off, velocity 0.
  void DisableGravity(bool isFinish);
  /// The win: collider off, flight stopped, camera closes in, finish flags, win effect after 1 s.
  void EnableFinishAnimation();
  /// Snaps onto the finish platform at `pos` with local scale `scale`.
  void SetPosition(engine::Vector3 pos, engine::Vector3 scale);
  /// Lava: status ISSTOP, camera holds, gravity and animation off, lava effect.
  void StopProjectile();
  /// Obstacle: gravity and animation off, camera tracks; the status stays ISFLY.
  void DisableAnimatorAfterObstacle();
  /// Empties the prediction line.
  void DisableTrajectory();
  /// Fires OnTrackProjectile when 5 or more units from the camera in the x-y plane.
  void CheckTheDistance();
  void PlayLavaEffect();
  void DisableAnimatorAfterLava();

  engine::Routine EnableAnimation();
  engine::Routine EnableFinishEffect();

 private:
  class CameraController* FollowCamera() const;
};
