/*
 * Moves the character through its states: seated, flying, finished or stopped. OnShootProjectile
 * starts a flight, and Update then turns the character along its velocity and asks the camera to
 * track once it strays. The contact rules call in from outside to end or alter the flight, through
 * EnableFinishAnimation and SetPosition on a win, StopProjectile in lava and
 * DisableAnimatorAfterObstacle on an obstacle. Body, animator, camera and ProjectileStatus are
 * shared by these paths, so the order of their steps matters.
 */
#include "project/controllers/projectile_controller.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "project/controllers/camera_controller.h"
#include "project/handler/data_handler.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"

using engine::Quaternion;
using engine::Vector3;

void ProjectileController::OnSyncStart() {
  // Taken from the placed scale before anything here resizes the character; flight and
  // DisableGravity both set sizes from it, so repeated shots do not make it grow.
  _startingScale = transform()->localScale() * 1.8f;
  _signalBus->Sub<&ProjectileController::SetTransform>(this);
}

void ProjectileController::Start() {
  _camera = engine::Camera::main();
  _trajectorySimulation = engine::FindObjectOfType<TrajectorySimulation>();
  if (_rigidbody) _rigidbody->SetUseGravity(false);
}

void ProjectileController::Update() {
  if (ProjectileStatus == ::ProjectileStatus::ISFLY) {
    CheckTheDistance();
    Vector3 v = _rigidbody->velocity();
    // A body at rest has no direction to face; keep the last facing instead of an undefined turn.
    if (v.sqrMagnitude() > 1e-10f) transform()->SetRotation(Quaternion::FromToRotation(Vector3::forward, v));
  } else if (ProjectileStatus == ::ProjectileStatus::ISFINISH) {
    // Set every frame while finished, so a turn made elsewhere does not last: the character faces
    // world +x.
    transform()->SetRotation(Quaternion::FromToRotation(Vector3::forward, Vector3::right));
  }
}

void ProjectileController::SetTransform(const OnStartSetProjectileTransform& data) {
  transform()->SetPosition(data.Position);
  transform()->SetRotation(Quaternion::FromToRotation(Vector3::up, data.Direction));
}

void ProjectileController::LookAtRotation(Vector3 direction, float power, Vector3 origin) {
  // Directions shorter than 0.00001 are dropped, which leaves both the facing and the predicted
  // line as they were.
  if (direction.sqrMagnitude() < 1e-10f) return;
  // The right-hand turn applies first: a quarter turn about the character's own up axis, then up
  // onto the aim. In this order the quarter turn cannot tilt the character off the aim.
  transform()->SetRotation(Quaternion::FromToRotation(Vector3::up, direction) * Quaternion::Euler(0.0f, 90.0f, 0.0f));
  if (_ballActor) _ballActor->SetOriginAndVelocity(origin, direction * power);
  if (_trajectorySimulation) _trajectorySimulation->OnMove(origin);
}

void ProjectileController::OnShootProjectile(Vector3 Direction, float Force, Vector3 position) {
  // A shot released soon after a catch would otherwise leave the cannon's suction tweens running:
  // they would keep moving and resizing the character in flight, away from the predicted line.
  engine::Tween::KillAll(*transform());
  ProjectileStatus = ::ProjectileStatus::ISFLY;
  transform()->SetLocalScale(_startingScale * _projectileConfig.ShootingScale);
  DisableTrajectory();
  _rigidbody->SetUseGravity(true);
  // Clears leftover speed so that the impulse alone decides the launch: direction (0.6, 0.8, 0)
  // with force 10 and mass 1 gives a velocity of (6, 8, 0).
  _rigidbody->SetVelocity(Vector3::zero);
  _rigidbody->SetPosition(position);
  _rigidbody->AddForce(Direction * Force, engine::ForceMode::Impulse);
  StartRoutine(EnableAnimation());
}

engine::Routine ProjectileController::EnableAnimation() {
  co_await engine::WaitForSeconds(0.01f);
  if (_animator) {
    _animator->SetBool("IsFly", true);
    _animator->SetBool("IsFinish", false);
  }
}

void ProjectileController::CheckTheDistance() {
  if (!_camera) return;
  Vector3 p = transform()->position();
  Vector3 c = _camera->transform()->position();
  // The camera point takes the projectile's z, so only the x-y offset counts. A camera at (0, 0,
  // -10) and a projectile at (3, 4, 0) are 5 apart, which fires the signal, and it fires again
  // each frame while that holds.
  if (Vector3::Distance(Vector3(c.x, c.y, p.z), p) >= 5.0f) _signalBus->Fire(OnTrackProjectile{});
}

void ProjectileController::DisableAnimation() {
  if (!_animator) return;
  // Obstacle and lava contacts switch the animator off, so it is switched on again before the flag
  // is cleared.
  _animator->SetEnabled(true);
  _animator->SetBool("IsFly", false);
}

void ProjectileController::DisableGravity(bool isFinish) {
  engine::Time::SetTimeScale(1.0f);
  _signalBus->Fire(OnResetTrajectory{});
  // At the finish the character keeps the size it has; otherwise it leaves its flight size for the
  // starting one.
  if (!isFinish) transform()->SetLocalScale(_startingScale);
  _rigidbody->SetUseGravity(false);
  _rigidbody->SetVelocity(Vector3::zero);
}

void ProjectileController::EnableFinishAnimation() {
  if (_boxCollider) _boxCollider->SetEnabled(false);
  if (_animator) _animator->SetEnabled(true);
  // A pending EnableAnimation would otherwise set IsFly and clear IsFinish after the win. It has
  // to come before the finish effect is started below, or that routine would be stopped too.
  StopAllRoutines();
  _rigidbody->SetUseGravity(false);
  _rigidbody->SetVelocity(Vector3::zero);
  ProjectileStatus = ::ProjectileStatus::ISFINISH;
  if (auto* cam = FollowCamera()) cam->GetCloseToProjectile();
  if (_animator) {
    _animator->SetBool("IsFinish", true);
    _animator->SetBool("IsFly", false);
  }
  StartRoutine(EnableFinishEffect());
}

engine::Routine ProjectileController::EnableFinishEffect() {
  co_await engine::WaitForSeconds(1.0f);
  if (_dataHandler && _projectileSpine) _dataHandler->OnFinish(_projectileSpine->position() + Vector3(0, 1, 0));
}

void ProjectileController::SetPosition(Vector3 pos, Vector3 scale) {
  _rigidbody->SetUseGravity(false);
  _rigidbody->SetVelocity(Vector3::zero);
  Vector3 p = transform()->position();
  Vector3 toPlatform = Vector3::Normalize(pos - p);
  // This is simply the reversed, normalized scale. Its dot product with the direction to the
  // platform is positive when the character is on the side the scale vector points to.
  Vector3 back = Vector3::Normalize(pos - (pos + scale));
  float dot = Vector3::Dot(toPlatform, back);
  float distance = Vector3::Distance(p, pos);
  float half = Vector3(scale.x, scale.y, 0).magnitude() * 0.5f;
  Vector3 target;
  // Far from the centre, the character is moved to a point offset along the platform's scale;
  // nearer, it keeps its x and z and only its height changes. Platform (10, 0, 0) with scale (4.8,
  // 2.4, 1) has a half diagonal of about 2.68, so a character at (14, 3, 0), 5 away, goes to (12,
  // 1.85, 0).
  if (distance >= half) {
    float s = dot >= 0.0f ? 1.0f : -1.0f;
    target = pos + Vector3(scale.x, scale.y, 0) / 2.4f * s + Vector3(0, 0.85f, 0);
  } else {
    target = Vector3(p.x, pos.y + 0.7f, p.z);
  }
  _rigidbody->SetPosition(target);
  // The snap point can leave the character's solid sphere a little inside the platform; without
  // gravity the push-out would then carry it upwards for ever. Placed on the finish, it stays put.
  _rigidbody->SetIsKinematic(true);
}

void ProjectileController::StopProjectile() {
  // Leaving ISFLY stops Update from turning the character and from asking the camera to track it.
  ProjectileStatus = ::ProjectileStatus::ISSTOP;
  DisableAnimatorAfterLava();
  PlayLavaEffect();
}

void ProjectileController::DisableAnimatorAfterLava() {
  if (auto* cam = FollowCamera()) cam->OnDeathLookAtOnePoint();
  // Velocity is left alone here; the lava rule sets a slow downward one afterwards, which stays
  // constant because gravity is off.
  _rigidbody->SetUseGravity(false);
  if (_animator) _animator->SetEnabled(false);
  if (_projectileSpine)
    if (auto* box = _projectileSpine->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void ProjectileController::PlayLavaEffect() {
  if (_dataHandler && _projectileSpine) _dataHandler->OnLavalFall(_projectileSpine->position());
}

void ProjectileController::DisableAnimatorAfterObstacle() {
  _rigidbody->SetUseGravity(false);
  if (_animator) _animator->SetEnabled(false);
  // Called directly rather than by signal, so the camera tracks even when the character is within
  // 5 units of it. The status stays ISFLY.
  if (auto* cam = FollowCamera()) cam->SetTracking(OnTrackProjectile{});
}

void ProjectileController::DisableTrajectory() {
  if (_trajectorySimulation) _trajectorySimulation->DisableTrajectory();
}

CameraController* ProjectileController::FollowCamera() const {
  // Null without a camera or without a follow camera on it, so callers check the result.
  return _camera ? _camera->GetComponent<CameraController>() : nullptr;
}

ENGINE_REGISTER_ENUM(ProjectileStatus)
    .Value("ISFLY", ProjectileStatus::ISFLY)
    .Value("ISINCANON", ProjectileStatus::ISINCANON)
    .Value("ISFINISH", ProjectileStatus::ISFINISH)
    .Value("ISSTOP", ProjectileStatus::ISSTOP);

ENGINE_REGISTER_STRUCT(ProjectileConfig)
    .Field("ShootingScale", &ProjectileConfig::ShootingScale);  // flight size factor, 1

// Stored values of `_startingScale`, `_camera` and `_trajectorySimulation` do not last:
// OnSyncStart and Start replace them.
ENGINE_REGISTER(ProjectileController, InjectedMono)
    .Field("_dataHandler", &ProjectileController::_dataHandler, engine::In)     // effects holder
    .Field("ProjectileStatus", &ProjectileController::ProjectileStatus)          // ISINCANON
    .Field("_animator", &ProjectileController::_animator)                        // "IsFly" / "IsFinish"
    .Field("_rigidbody", &ProjectileController::_rigidbody)                      // flying body
    .Field("_projectileConfig", &ProjectileController::_projectileConfig)        // ShootingScale
    .Field("_projectileSpine", &ProjectileController::_projectileSpine)          // effect point, box collider
    .Field("_trajectorySimulation", &ProjectileController::_trajectorySimulation)  // found at start
    .Field("_ballActor", &ProjectileController::_ballActor)                      // set by the prediction
    .Field("_startingScale", &ProjectileController::_startingScale)              // (1, 1, 1)
    .Field("_camera", &ProjectileController::_camera)                            // found at start
    .Field("_boxCollider", &ProjectileController::_boxCollider);                 // off at the finish
