#include "project/controllers/collision_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/level_sounds.h"
#include "project/managers/canon_manager.h"
#include "template/levels/scene_progression.h"

using engine::Vector3;

void CollisionController::Start() {
  if (engine::GameObject* plat = engine::FindWithTag("FinishPlatform")) _finishPlat = plat->transform();
}

void CollisionController::OnCollisionEnter(engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (other == nullptr || !_touching.Enter(other)) return;
  // Solids without a rule of their own (platforms, obstacles) are bounced off.
  if (!other->CompareTag("FinishPlatform") && !other->CompareTag("Lava")) LevelSounds::Play(&LevelSounds::_bounce);
  OnContact(other->tag());
}

void CollisionController::OnTriggerEnter(engine::Collider& other) {
  if (_touching.Enter(other.gameObject())) OnContact(other.gameObject()->tag());
}

void CollisionController::OnCollisionExit(engine::Collision& collision) {
  if (engine::GameObject* other = collision.gameObject()) _touching.Exit(other);
}

void CollisionController::OnTriggerExit(engine::Collider& other) { _touching.Exit(other.gameObject()); }

void CollisionController::OnContact(std::string_view tag) {
  // The rules change the flight, so a contact delivered after the box went off is not judged.
  auto* box = GetComponent<engine::BoxCollider>();
  if (box != nullptr && !box->enabled()) return;
  if (!_projectileController) return;
  auto* body = _projectileController->GetComponent<engine::Rigidbody>();

  if (tag == "Obstacle") {
    Vector3 v = body != nullptr ? body->velocity() : Vector3::zero;
    _projectileController->DisableAnimatorAfterObstacle();
    if (_rigidbody) _rigidbody->SetVelocity(v);
  } else if (tag == "Finish") {
    if (body != nullptr) body->SetVelocity(body->velocity() * 0.4f);
    LevelSounds::Play(&LevelSounds::_finishSlow);
  } else if (tag == "FinishPlatform") {
    engine::Log::Info("FinishPlat");
    LevelSounds::Play(&LevelSounds::_land);
    if (_rigidbody) {
      _rigidbody->SetUseGravity(false);
      _rigidbody->SetVelocity(Vector3::zero);
    }
    _projectileController->EnableFinishAnimation();
    if (_finishPlat) _projectileController->SetPosition(_finishPlat->position(), _finishPlat->localScale());
    DisableOwnBox();
    StartRoutine(_sceneProgression->LoadNexSceneAfterSomeTime(false, 5.0f));
    if (_canonManager) _canonManager->StopTimeRoutine();
  } else if (tag == "Lava") {
    engine::Log::Info("laval");
    _projectileController->StopProjectile();
    DisableOwnBox();
    StartRoutine(_sceneProgression->ReloadSceneAfterSomeTime(2.0f));
    if (_canonManager) _canonManager->StopTimeRoutine();
    if (_rigidbody) _rigidbody->SetVelocity(Vector3(0, -1, 0));
  } else if (tag == "LevelBorder") {
    engine::Log::Info("laval");
    DisableOwnBox();
    StartRoutine(_sceneProgression->ReloadSceneAfterSomeTime(2.0f));
    if (_canonManager) _canonManager->StopTimeRoutine();
  }
}

void CollisionController::DisableOwnBox() {
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

ENGINE_REGISTER(CollisionController, InjectedMono)
    .Field("_canonManager", &CollisionController::_canonManager, engine::In)  // the scene's cannon manager
    .Field("_projectileController", &CollisionController::_projectileController)  // judged projectile
    .Field("_rigidbody", &CollisionController::_rigidbody)                    // its body
    .Field("_finishPlat", &CollisionController::_finishPlat);                 // found by tag at start
