/*
 * Turns a flying projectile's first contact with the volume into one suction request to the
 * manager.
 */
#include "project/controllers/trigger_canon_controller.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"

void TriggerCanonController::OnTriggerEnter(engine::Collider& other) {
  auto* projectile = other.gameObject()->GetComponent<ProjectileController>();
  if (projectile == nullptr) return;
  // Counted before the status test, so an entry made while not flying is still matched by its
  // exit.
  const bool first = _inside.Enter(other.gameObject());
  if (!first || projectile->ProjectileStatus != ProjectileStatus::ISFLY) return;
  if (_canonManager) _canonManager->AnimateSucking(GetComponent<CanonController>());
}

void TriggerCanonController::OnTriggerExit(engine::Collider& other) {
  // Filters as the entry does, but ignores the status, which may change while inside.
  if (other.gameObject()->GetComponent<ProjectileController>() != nullptr) _inside.Exit(other.gameObject());
}

ENGINE_REGISTER(TriggerCanonController, InjectedMono)
    .Field("_canonManager", &TriggerCanonController::_canonManager, engine::In);  // the scene's cannon manager
