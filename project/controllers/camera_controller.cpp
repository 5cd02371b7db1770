/*
 * Moves the camera in two ways that share one status field and the camera's transform. LateUpdate
 * reads the status each frame and eases, dollies or does nothing, while routines glide the camera
 * or change the status after a delay. A glide needs a status under which LateUpdate leaves the
 * position alone, so UpdatePosition sets that status before it starts the routine.
 */
#include "project/controllers/camera_controller.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

using engine::Vector3;

void CameraController::OnSyncStart() { _signalBus->Sub<&CameraController::SetTracking>(this); }

void CameraController::LateUpdate() {
  engine::Transform* self = transform();
  Vector3 cam = self->position();
  switch (CameraStatus) {
    case ::CameraStatus::LookAtProjectile:
    case ::CameraStatus::LookAtRoot: {
      const auto& followed = CameraStatus == ::CameraStatus::LookAtProjectile ? _projectileRoot : _projectile;
      if (!followed) return;
      Vector3 p = followed->position();
      // Passing cam.z as the target depth keeps z fixed. The fraction applies per call, not per
      // second: a gap of 10 units shrinks by 0.5, then by 0.475, and so on.
      self->SetPosition(Vector3::Lerp(cam, Vector3(p.x, p.y, cam.z), 0.05f));
      break;
    }
    case ::CameraStatus::LookClose: {
      if (!_projectileRoot) return;
      Vector3 target = _projectileRoot->position() + Vector3(0, 2, 0);
      // The distance is measured in 3D to a point 2 units above the root, but only z changes. With
      // _speed at 50 the dolly covers 6.25 units per second.
      if (Vector3::Distance(cam, target) >= 5.0f)
        self->SetPosition(cam + Vector3::forward * (_speed * 0.125f * engine::Time::deltaTime()));
      break;
    }
    case ::CameraStatus::LookAtCanon:
    case ::CameraStatus::LookAtOnePoint:
      break;
  }
}

void CameraController::UpdatePosition(engine::Transform* to, Vector3 offset) {
  CameraStatus = ::CameraStatus::LookAtCanon;
  // Besides an older glide, this cancels a pending delayed status change, which would otherwise
  // overwrite the status set above in the middle of the new glide.
  StopAllRoutines();
  StartRoutine(AnimateTransition(to, offset));
}

void CameraController::SetTracking(OnTrackProjectile) {
  if (CameraStatus != ::CameraStatus::LookClose) CameraStatus = ::CameraStatus::LookAtProjectile;
}

void CameraController::GetCloseToProjectile() {
  StopAllRoutines();
  StartRoutine(WaitSomeTime());
}

void CameraController::OnDeathLookAtOnePoint() { StartRoutine(SetCameraStatus()); }

void CameraController::SetVelocity() { CameraStatus = ::CameraStatus::LookAtRoot; }

engine::Routine CameraController::AnimateTransition(engine::Ref<engine::Transform> to, Vector3 offset) {
  if (!to) co_return;
  // The end point is read once, so a target that moves during the glide is not followed.
  const Vector3 finalPos = to->position() - offset;
  for (;;) {
    Vector3 cam = transform()->position();
    if (Vector3::Distance(Vector3(cam.x, cam.y, 0), Vector3(finalPos.x, finalPos.y, 0)) < 0.1f) break;
    // Normalizing with z included is what slows the glide: with 3 units left in x and 4 in z,
    // dir.x is 0.6, so a speed of 50 gives 30 units per second.
    Vector3 dir = Vector3::Normalize(finalPos - cam);
    Vector3 step = Vector3(dir.x, dir.y, 0) * (engine::Time::deltaTime() * _speed);
    // A step longer than what is left would pass the end point and could swing around it for
    // ever without landing within 0.1; the last step stops on the end point instead.
    Vector3 left(finalPos.x - cam.x, finalPos.y - cam.y, 0);
    if (step.sqrMagnitude() > left.sqrMagnitude()) step = left;
    transform()->SetPosition(cam + step);
    co_await engine::WaitForSeconds(0.01f);
  }
  Vector3 cam = transform()->position();
  // Closes the remaining gap of less than 0.1 exactly and keeps the camera's own depth.
  transform()->SetPosition(Vector3(finalPos.x, finalPos.y, cam.z));
}

engine::Routine CameraController::WaitSomeTime() {
  CameraStatus = ::CameraStatus::LookAtProjectile;
  co_await engine::WaitForSeconds(1.0f);
  CameraStatus = ::CameraStatus::LookClose;
}

engine::Routine CameraController::SetCameraStatus() {
  // The status stays as it was during this wait, so LateUpdate goes on following until the freeze.
  co_await engine::WaitForSeconds(0.2f);
  CameraStatus = ::CameraStatus::LookAtOnePoint;
}

ENGINE_REGISTER_ENUM(CameraStatus)
    .Value("LookAtProjectile", CameraStatus::LookAtProjectile)
    .Value("LookAtCanon", CameraStatus::LookAtCanon)
    .Value("LookAtRoot", CameraStatus::LookAtRoot)
    .Value("LookClose", CameraStatus::LookClose)
    .Value("LookAtOnePoint", CameraStatus::LookAtOnePoint);

ENGINE_REGISTER(CameraController, InjectedMono)
    .Field("_speed", &CameraController::_speed)                   // glide units/s, 50
    .Field("_projectile", &CameraController::_projectile)         // followed in LookAtRoot
    .Field("_projectileRoot", &CameraController::_projectileRoot) // followed in LookAtProjectile
    .Field("CameraStatus", &CameraController::CameraStatus);      // LookAtCanon
