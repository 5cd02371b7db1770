// The contact rules: the finish zone slows once per zone, an obstacle keeps the flight going.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/managers/canon_manager.h"
#include "tests/support/level_run.h"

using engine::Quaternion;
using engine::Vector3;
using level_run::ExpectNear;

namespace {

class RulesInLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  level_run::LevelRun run;
};

// Flies the projectile down through `zones` "Finish" zones stacked below it; returns the speed
// left as a fraction of the entry speed.
float SpeedLeftAfterFinishZones(level_run::LevelRun& run, int zones) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  for (int i = 0; i < zones; ++i) {
    engine::GameObject* z = engine::GameObject::Create("SlowZone");
    z->SetTag("Finish");
    z->transform()->SetPosition({100, 100.0f - 3.0f * static_cast<float>(i), 0});
    z->transform()->SetLocalScale({4, 1, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  }
  engine::Rigidbody* body = projectile->_rigidbody.get();
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  body->SetUseGravity(false);
  body->SetPosition({100, 102, 0});
  body->SetVelocity({0, -10, 0});
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*projectile->gameObject()->scene());
  for (int i = 0; i < 40 * zones; ++i) world.Simulate(0.02f);
  (void)run;
  return -body->velocity().y / 10.0f;
}

TEST_F(RulesInLevel, AFinishZoneSlowsTheFlightOnceWhateverNumberOfCollidersEnterIt) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 1), 0.4f, 1e-4f);
}

TEST_F(RulesInLevel, TwoFinishZonesLeaveSixteenPercent) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 2), 0.16f, 1e-4f);
}


TEST_F(RulesInLevel, AnObstacleStopsGravityAndAnimationButTheFlightGoesOn) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* rules = projectile->GetComponent<CollisionController>();
  ASSERT_NE(rules, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  const Vector3 v = projectile->_rigidbody->velocity();
  rules->OnContact("Obstacle");
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_FALSE(projectile->_animator->enabled());
  ExpectNear(projectile->_rigidbody->velocity(), v);
  rules->OnContact("Untagged");
  EXPECT_EQ(run.Count("laval") + run.Count("FinishPlat"), 0);
}

}  // namespace
