// The character's look: a launch stretches its Look child (never the projectile itself), the pupils
// follow the flight, and the finish stands it on the platform's top.

#include "project/controllers/projectile_look.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "project/controllers/projectile_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

class Look : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(3);
    projectile = engine::FindObjectOfType<ProjectileController>();
    look = engine::FindObjectOfType<ProjectileLook>();
    ASSERT_NE(look, nullptr);
    rest = look->transform()->localScale();
  }
  level_run::LevelRun run;
  ProjectileController* projectile = nullptr;
  ProjectileLook* look = nullptr;
  Vector3 rest;
};

TEST_F(Look, ALaunchStretchesTheLookAlongTheFlightAndLeavesTheProjectilesScaleToItsRules) {
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 12.0f, projectile->transform()->position());
  run.RunFrames(6);
  const Vector3 s = look->transform()->localScale();
  EXPECT_GT(s.z, rest.z * 1.05f) << "stretched along the flight";
  EXPECT_LT(s.x, rest.x);
  level_run::ExpectNear(projectile->transform()->localScale(),
                        projectile->StartingScale() * projectile->_projectileConfig.ShootingScale);
  run.RunFrames(30);
  level_run::ExpectNear(look->transform()->localScale(), rest);
  // Pupils sit towards the flight's direction on screen.
  const Vector3 v = projectile->_rigidbody->velocity();
  for (const auto& p : look->_pupils) {
    const Vector3 local = p->localPosition();
    EXPECT_GT(local.x * v.x + local.y * v.y, 0.0f);
  }
}

TEST_F(Look, AtTheFinishTheLookStandsOnTheTopSurfaceAndHopsAboveIt) {
  engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
  const auto* box = platform->GetComponent<engine::BoxCollider>();
  const float top = platform->transform()->position().y +
                    (box->center().y + box->size().y * 0.5f) * platform->transform()->lossyScale().y;
  projectile->OnShootProjectile({0, 1, 0}, 1.0f, platform->transform()->position() + Vector3(1, 1, 0));
  projectile->EnableFinishAnimation();
  projectile->SetPosition(platform->transform()->position(), platform->transform()->localScale());
  const float radius = 0.5f * look->transform()->lossyScale().y;
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 90; ++i) {
    run.RunFrames(1);
    const float bottom = look->transform()->position().y - 0.5f * look->transform()->lossyScale().y;
    lowest = std::min(lowest, bottom);
    highest = std::max(highest, bottom);
  }
  EXPECT_NEAR(lowest, top, 0.02f) << "the look's lowest point rests on the top (radius " << radius << ")";
  EXPECT_GT(highest, top + 0.2f) << "it hops";
}

}  // namespace
