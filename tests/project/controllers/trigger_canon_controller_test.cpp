// The suction volume of a cannon: a projectile that flies in is drawn into the cannon (it shrinks
// to half its seated size in 0.1 s, moves in, grows back), once per entry (again after it left),
// never while seated.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/trigger_canon_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;
using level_run::ExpectNear;

namespace {

class Suction : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    for (TriggerCanonController* t : engine::FindObjectsByType<TriggerCanonController>())
      if (t->GetComponent<CanonController>() != nullptr) trigger = t;
    ASSERT_NE(trigger, nullptr);
    projectile = engine::FindObjectOfType<ProjectileController>();
    ASSERT_NE(projectile, nullptr);
    collider = projectile->GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    projectile->_rigidbody->SetUseGravity(false);
    projectile->_rigidbody->SetVelocity(Vector3::zero);
  }
  Vector3 Scale() const { return projectile->transform()->localScale(); }
  level_run::LevelRun run;
  TriggerCanonController* trigger = nullptr;
  ProjectileController* projectile = nullptr;
  engine::Collider* collider = nullptr;
};

TEST_F(Suction, AFlyingProjectileThatEntersShrinksToHalfItsSeatedSize) {
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  const Vector3 seated = projectile->StartingScale();
  trigger->OnTriggerEnter(*collider);
  run.RunFrames(7);
  ExpectNear(Scale(), seated / 2.0f);
}

TEST_F(Suction, ASeatedProjectileIsNotDrawnIn) {
  projectile->ProjectileStatus = ProjectileStatus::ISINCANON;
  const Vector3 before = Scale();
  trigger->OnTriggerEnter(*collider);
  run.RunFrames(7);
  ExpectNear(Scale(), before);
}

TEST_F(Suction, OncePerEntry) {
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  const Vector3 seated = projectile->StartingScale();
  trigger->OnTriggerEnter(*collider);
  run.RunFrames(60);  // shrink, move in, grow back
  ExpectNear(Scale(), seated);
  trigger->OnTriggerEnter(*collider);  // still inside: no second suction
  run.RunFrames(7);
  ExpectNear(Scale(), seated);
}

// A projectile that leaves the volume and flies in again is drawn in again. The volume's own
// colliders are switched off so that only the enters and exits the test sends count (the suction
// itself moves the projectile into the cannon, which the physics would report as well).
TEST_F(Suction, AProjectileThatLeftAndFliesInAgainIsDrawnInAgain) {
  for (engine::Collider* c : trigger->GetComponents<engine::Collider>()) c->SetEnabled(false);
  run.RunFrames(1);
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  const Vector3 seated = projectile->StartingScale();
  trigger->OnTriggerEnter(*collider);
  run.RunFrames(60);  // shrink, move in, grow back
  ExpectNear(Scale(), seated);
  trigger->OnTriggerExit(*collider);
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  trigger->OnTriggerEnter(*collider);
  run.RunFrames(7);
  ExpectNear(Scale(), seated / 2.0f);
}

}  // namespace
