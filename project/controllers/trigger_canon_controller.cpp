#include "project/controllers/trigger_canon_controller.h"
#if CANNON_GAMEPLAY

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"

void TriggerCanonController::OnTriggerEnter(engine::Collider& other) {
  auto* projectile = other.gameObject()->GetComponent<ProjectileController>();
  if (projectile == nullptr || projectile->ProjectileStatus != ProjectileStatus::ISFLY) return;
  if (_canonManager) _canonManager->AnimateSucking(GetComponent<CanonController>());
}

ENGINE_REGISTER(TriggerCanonController, InjectedMono)
    .Field("_canonManager", &TriggerCanonController::_canonManager, engine::In);  // the scene's cannon manager

#endif  // CANNON_GAMEPLAY
