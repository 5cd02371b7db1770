/*
 * Ends a flight at this cannon: a contact closes the scan flag, stops the projectile and names the
 * cannon to the manager, and Disable reopens the flag after a delay.
 */
#include "project/controllers/projectile_detector.h"

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"

void ProjectileDetector::OnTriggerEnter(engine::Collider& other) {
  auto* projectile = other.gameObject()->GetComponentInParent<ProjectileController>();
  if (projectile == nullptr || !_canScan) return;
  // Cleared before the calls below, so a second collider of the same projectile finds the flag
  // down and cannot repeat the hand-over.
  _canScan = false;
  projectile->DisableAnimation();
  projectile->DisableGravity(false);
  _canonManager->SetNewController(_canonController.get());
}

void ProjectileDetector::Disable() {
  // Drops at once, not inside the routine, so no contact counts during the wait.
  _canScan = false;
  StartRoutine(EnableScan(0.5f));
}

engine::Routine ProjectileDetector::EnableScan(float time) {
  co_await engine::WaitForSeconds(time);
  _canScan = true;
}

ENGINE_REGISTER(ProjectileDetector, InjectedMono)
    .Field("_canonManager", &ProjectileDetector::_canonManager, engine::In)  // the scene's cannon manager
    .Field("_canonController", &ProjectileDetector::_canonController)        // owning cannon
    .Field("_canScan", &ProjectileDetector::_canScan);                       // true at creation
