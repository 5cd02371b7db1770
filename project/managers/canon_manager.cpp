/*
 * Runs the cycle of aiming, shooting and catching around the current cannon. A press sets an
 * anchor, dragging turns the cannon, and release fires, clears the current cannon and starts the
 * flight limit. A catch goes through SetNewController, which cancels that limit and seats the
 * projectile again; if the limit runs out first, CheckCanonTime records a miss and starts the
 * reload. While the current cannon is null, Update ignores the pointer.
 */
#include "project/managers/canon_manager.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/tween.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/handler/data_handler.h"
#include "project/level/level_outcome.h"
#include "project/level/level_sounds.h"
#include "template/input/input_system.h"
#include "template/levels/scene_progression.h"
#include "template/settings/settings_handler.h"
#include "template/signal/signal_records.h"
#include "template/utils/ui_helper.h"

using engine::Vector3;

namespace {
// Only bit 8 is set, so the pointer's ray meets colliders on layer 8 and no others.
constexpr int kPointerLayerMask = 1 << 8;
}

void CanonManager::Start() {
  _camera = engine::Camera::main();
  if (_currectCanonController) _currectCanonController->CanonSelectionStatus = CanonSelectionStatus::TRUE;
  _cameraController = engine::FindObjectOfType<CameraController>();
}

void CanonManager::OnSyncAfterStart() {
  _projectileController = engine::FindObjectOfType<ProjectileController>();
  SetProjectileNewPosAndRot();
}

void CanonManager::SetProjectileNewPosAndRot() {
  // Without a cannon the projectile keeps its status and no signal goes out, which is how
  // SetNewController passes through here with null.
  if (!_projectileController || !_currectCanonController) return;
  _projectileController->ProjectileStatus = ProjectileStatus::ISINCANON;
  _signalBus->Fire(OnStartSetProjectileTransform{_currectCanonController->transform()->position(),
                                                 _currectCanonController->GetDirectionToShoot()});
}

// Gives the world origin when there is no camera or the ray hits nothing; Update uses that point
// like any other.
Vector3 CanonManager::DetectPoint() const {
  if (!_camera) return Vector3::zero;
  engine::Ray ray = _camera->ScreenPointToRay(engine::Input::mousePosition());
  engine::RaycastHit hit;
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*gameObject()->scene());
  if (world.Raycast(ray, hit, std::numeric_limits<float>::infinity(), kPointerLayerMask)) return hit.point;
  return Vector3::zero;
}

Vector3 CanonManager::NormalizeMousePos(Vector3 rawPosition) const {
  // Takes the cannon's z, so two points taken with the same cannon differ only in x and y. The
  // current cannon is dereferenced here, so the caller must have checked it, as Update does.
  return Vector3(rawPosition.x, rawPosition.y, _currectCanonController->transform()->position().z);
}

bool CanonManager::PressBelongsToUi() const {
  // The open settings panel is modal: a press outside its card closes it on release, not a shot.
  if (const SettingsHandler* settings = engine::FindObjectOfType<SettingsHandler>(); settings && settings->isOpen())
    return true;
  return engine::EventSystem::current() != nullptr && UiHelper::IsOnUi();
}

// The result points from `to` towards `from`. Update passes the pointer as `from` and the anchor
// as `to`, so the direction follows the drag: anchor (0, 0) and pointer (3, 4) give (0.6, 0.8).
Vector3 CanonManager::CalculateNormalizedDirection(Vector3 from, Vector3 to) { return Vector3::Normalize(from - to); }

void CanonManager::Update() {
  if (!_currectCanonController || _rotateStatus == RotateStatus::CantRotate) return;
  if (!_inputSystem || _inputSystem->MouseInputData() == nullptr) return;
  const MouseInputData& mouse = *_inputSystem->MouseInputData();
  if (mouse.IsDown) {
    ++_mouseClicks;
    // A press that begins on a screen control (settings, a finish view's button) is the UI's: it
    // still counts as a touch, but neither aims nor fires, and keeps the last drag's anchor.
    _pressOnUi = PressBelongsToUi();
    if (!_pressOnUi) {
      Vector3 p = NormalizeMousePos(DetectPoint());
      _lastMousePos = p;
      _currentCenter = p;
    }
  }
  // With a count that starts at 0, the first press neither aims nor fires, its release included.
  // The second press raises the count to 2 and plays normally.
  if (_mouseClicks == 1) return;
  if (_pressOnUi) {
    // The flag drops on release, but this frame still returns, so the release that ends a press on
    // the UI does not fire.
    if (mouse.IsUp) _pressOnUi = false;
    return;
  }

  CanonController* canon = _currectCanonController.get();
  if (mouse.IsPress) {
    Vector3 p = NormalizeMousePos(DetectPoint());
    _currentMousePos = p;
    currentDirection = CalculateNormalizedDirection(p, _currentCenter);
    canon->LookAtDirection(currentDirection, _rotateStatus);
    LevelSounds::Aim(currentDirection);
    if (_projectileController)
      _projectileController->LookAtRotation(currentDirection, canon->ShootingForce(),
                                            canon->ShootingPoint()->position());
    _lastMousePos = p;
  }
  if (mouse.IsUp) {
    Vector3 d = canon->GetDirectionToShoot();
    engine::Log::Infof("GAME: shot from \"{}\" along ({:.3f}, {:.3f}) with force {:g}", canon->name(), d.x, d.y,
                       canon->ShootingForce());
    if (_projectileController)
      _projectileController->OnShootProjectile(d, canon->ShootingForce(), canon->ShootingPoint()->position());
    canon->DetectorDisable();
    LevelSounds::AimReleased();
    if (_dataHandler) _dataHandler->PlayShootingEffect(canon->ShootingPoint(), d);
    canon->Animate();
    // Cleared before the routine starts, because CheckCanonTime ends as soon as it sees a current
    // cannon. The calls above work on the local pointer taken earlier.
    _currectCanonController = nullptr;
    StartRoutine(CheckCanonTime());
  }
}

engine::Routine CanonManager::CheckCanonTime() {
  float t = 0.0f;
  for (;;) {
    if (_currectCanonController) co_return;
    // Counted before the wait, so the limit falls one tick short of the count: with a tick of 1
    // and a count of 5, say, t reaches 5 after four waits.
    t += kFlightLimitTick;
    if (t >= kFlightLimitCount) {
      engine::Log::Info("Lose");
      // Recorded before the announcement starts, so the cause is in place for listeners that read
      // it when the loss is announced.
      if (_levelOutcome) _levelOutcome->SetLossCause(LossCause::Missed);
      StartRoutine(_sceneProgression->ReloadSceneAfterSomeTime(kLossAnnouncementDelay));
      _rotateStatus = RotateStatus::CantRotate;
      _timeLimitExpired = true;
      // The announcement started first, so it has fired when this wait ends in the same frame.
      co_await engine::WaitForSeconds(kLossAnnouncementDelay);
      _lossAnnounced = true;
      co_return;
    }
    co_await engine::WaitForSeconds(kFlightLimitTick);
  }
}

void CanonManager::SetNewController(CanonController* controller) {
  // Stops the flight limit and, if that has already expired, the pending announcement and the wait
  // that would set _lossAnnounced, since all were started on this object.
  StopAllRoutines();
  if (controller != nullptr) {
    engine::Log::Infof("GAME: \"{}\" caught the projectile", controller->name());
    LevelSounds::Play(LevelSounds::kCatch);
  }
  _currectCanonController = controller;
  if (_timeLimitExpired && !_lossAnnounced) {
    // The catch came inside the second before the loss would be announced: the catch wins. Once
    // the loss has been announced, aiming stays frozen.
    _timeLimitExpired = false;
    _rotateStatus = RotateStatus::CanRotate;
  }
  SetProjectileNewPosAndRot();
  if (_cameraController && controller != nullptr)
    _cameraController->UpdatePosition(controller->transform(), controller->CameraOffset());
}

void CanonManager::StopTimeRoutine() {
  _rotateStatus = RotateStatus::CantRotate;
  // With this flag down, a later SetNewController finds no expired limit to undo and leaves aiming
  // frozen.
  _timeLimitExpired = false;
  StopAllRoutines();
}

void CanonManager::AnimateSucking(CanonController* controller) {
  if (controller == nullptr || !_projectileController) return;
  if (_dataHandler) _dataHandler->PlayParticleSuckEffect(controller->transform()->position());
  engine::Ref<engine::Transform> projectile = _projectileController->transform();
  // The tweens outlast this call, so their callbacks hold references and test them; the chain ends
  // quietly if the projectile or the cannon is gone.
  engine::Ref<CanonController> canon = controller;
  const Vector3 seated = _projectileController->StartingScale();
  // Three tweens run one after another: 0.1 s to half of `seated`, 0.5 s to the cannon and 0.1 s
  // back to `seated`, 0.7 s in all. The cannon's position is read when the move begins, not when
  // the shrinking does.
  engine::Tween::Scale(*projectile, seated / 2.0f, 0.1f).OnComplete([projectile, canon, seated] {
    if (!projectile || !canon) return;
    engine::Tween::Move(*projectile, canon->transform()->position(), 0.5f).OnComplete([projectile, seated] {
      if (projectile) engine::Tween::Scale(*projectile, seated, 0.1f);
    });
  });
}

ENGINE_REGISTER(CanonManager, InjectedMono)
    .Field("_dataHandler", &CanonManager::_dataHandler, engine::In)          // effects holder
    .Field("_inputSystem", &CanonManager::_inputSystem, engine::In)          // pointer sampler
    .Field("_rotateStatus", &CanonManager::_rotateStatus)                    // CanRotate
    .Field("_currectCanonController", &CanonManager::_currectCanonController)  // the level's first cannon
    .Field("_camera", &CanonManager::_camera)                                // taken at start
    .Field("_lastMousePos", &CanonManager::_lastMousePos)                    // debug aid
    .Field("_currentMousePos", &CanonManager::_currentMousePos)              // debug aid
    .Field("_currentCenter", &CanonManager::_currentCenter)                  // touch anchor
    .Field("_projectileController", &CanonManager::_projectileController)    // found after start
    .Field("_cameraController", &CanonManager::_cameraController)            // found at start
    .Field("_mouseClicks", &CanonManager::_mouseClicks)                      // 0
    .Field("currentDirection", &CanonManager::currentDirection)              // zero
    .Field("_levelOutcome", &CanonManager::_levelOutcome, engine::In);       // decided, loss cause
