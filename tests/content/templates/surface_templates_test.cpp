// The ice platform and the bouncy pad at work under the real character in a level: on ice a slide
// keeps its speed where stone brakes it; the pad throws a falling character back up where stone
// stops it. The templates carry no tag, so no contact rule acts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Surface {
  const char* name;
  const char* templatePath;  // nullptr: a plain stone box (the default material)
};

class SurfaceUnderTheCharacter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    projectile = engine::FindObjectOfType<ProjectileController>();
    ASSERT_NE(projectile, nullptr);
    body = projectile->_rigidbody.get();
    ASSERT_NE(body, nullptr);
  }

  // A 20 x 0.5 slab whose top is at y = 100, far from the level's own parts.
  engine::GameObject* Slab(const Surface& s) {
    engine::GameObject* slab = nullptr;
    if (s.templatePath != nullptr) {
      std::vector<engine::Problem> problems;
      engine::GameObject* original = engine::content::ContentLoader::LoadTemplate(s.templatePath, problems);
      EXPECT_NE(original, nullptr) << (problems.empty() ? "" : problems[0].ToString());
      if (original == nullptr) return nullptr;
      slab = engine::Instantiate(*original);
      slab->SetActive(true);
    } else {
      slab = engine::GameObject::Create("Stone");
      slab->AddComponent<engine::BoxCollider>();
    }
    EXPECT_EQ(slab->tag(), "Untagged") << "a surface kind carries no contact rule's tag";
    slab->transform()->SetPosition({100, 99.75f, 0});
    slab->transform()->SetLocalScale({20, 0.5f, 2});
    return slab;
  }

  // The character in flight at p with velocity v, under gravity.
  void Fly(Vector3 p, Vector3 v) {
    projectile->ProjectileStatus = ProjectileStatus::ISFLY;
    body->SetUseGravity(true);
    body->SetPosition(p);
    body->SetVelocity(v);
  }

  void Steps(int n) {
    engine::PhysicsWorld& world = engine::Physics::GetWorld(*projectile->gameObject()->scene());
    for (int i = 0; i < n; ++i) world.Simulate(0.02f);
  }

  float Radius() const { return projectile->GetComponent<engine::SphereCollider>()->bounds().extents().y; }

  level_run::LevelRun run;
  ProjectileController* projectile = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(SurfaceUnderTheCharacter, OnIceASlideKeepsItsSpeedWhereStoneBrakesIt) {
  const Surface ice{"Ice", "content/templates/ice_platform.json"}, stone{"Stone", nullptr};
  ASSERT_NE(Slab(ice), nullptr);
  Fly({93, 100 + Radius(), 0}, {4, 0, 0});
  Steps(50);
  EXPECT_NEAR(body->velocity().x, 4.0f, 1e-3f);
  EXPECT_NEAR(body->position().y, 100 + Radius(), 0.05f) << "it slides on the surface";

  engine::DestroyImmediate(engine::GameObject::Find("IcePlatform"));
  ASSERT_NE(Slab(stone), nullptr);
  Fly({93, 100 + Radius(), 0}, {4, 0, 0});
  Steps(50);
  EXPECT_LT(body->velocity().x, 2.0f) << "stone's friction brakes the same slide";
}

TEST_F(SurfaceUnderTheCharacter, TheBouncyPadThrowsAFallBackUpWhereStoneStopsIt) {
  auto highestAfterContact = [&] {
    Fly({100, 103, 0}, {0, -5, 0});
    float highest = -1e9f;
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
      Steps(1);
      touched = touched || body->position().y < 100 + Radius() + 0.05f;
      if (touched) highest = std::max(highest, body->position().y);
    }
    return touched ? highest - (100 + Radius()) : -1.0f;
  };
  ASSERT_NE(Slab({"Pad", "content/templates/bouncy_pad.json"}), nullptr);
  // It meets the pad at about 9.3 units per second; 0.9 of that comes back, a rise of about 3.5.
  EXPECT_GT(highestAfterContact(), 2.5f);

  engine::DestroyImmediate(engine::GameObject::Find("BouncyPad"));
  ASSERT_NE(Slab({"Stone", nullptr}), nullptr);
  const float onStone = highestAfterContact();
  EXPECT_GT(onStone, -0.05f) << "it touched the stone";
  EXPECT_LT(onStone, 0.1f);
}

}  // namespace
