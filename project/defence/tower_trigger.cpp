/*
 * Gives the tower one target at a time, with lockE and curTarget recording the hold between the
 * trigger events and Update.
 */
#include "project/defence/tower_trigger.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "project/defence/tower.h"

namespace {
bool IsPrey(const engine::Collider& c) { return c.CompareTag("enemyBug") || c.CompareTag("Tank"); }
}  // namespace

void TowerTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPrey(other) || lockE) return;
  if (twr) twr->target = other.transform();
  curTarget = other.gameObject();
  lockE = true;
}

void TowerTrigger::OnTriggerExit(engine::Collider& other) {
  // Prey that was ignored on entry may leave without disturbing the held target.
  if (!IsPrey(other) || other.gameObject() != curTarget.get()) return;
  lockE = false;
  if (twr) twr->target = nullptr;
}

void TowerTrigger::Update() {
  if (curTarget && curTarget->CompareTag("Dead")) {
    lockE = false;
    if (twr) twr->target = nullptr;
  }
  // A removed object leaves curTarget empty, so the lock is freed without relying on an exit
  // event.
  if (!curTarget) lockE = false;
}

ENGINE_REGISTER(TowerTrigger, engine::Component)
    .Field("twr", &TowerTrigger::twr);  // the tower it chooses for
