// Wind pushes: force per step, direction length, gravity switch, one push per zone and step, a
// zone without its WindArea.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "project/controllers/projectile_controller.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"
#include "project/trajectory/wind_area.h"
#include "project/trajectory/wind_reciever.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

class Wind : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    world = &engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene());
  }
  // A zone far from the level's parts.
  engine::GameObject* Zone(Vector3 pos, Vector3 dir, float strength, bool withArea = true) {
    engine::GameObject* z = engine::GameObject::Create("Zone");
    z->SetTag("WindZone");
    z->transform()->SetPosition(pos);
    z->transform()->SetLocalScale({4, 4, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    if (withArea) {
      auto* area = z->AddComponent<WindArea>();
      area->_direction = dir;
      area->strenght = strength;
    }
    return z;
  }
  // A free body with two colliders, like the projectile.
  engine::Rigidbody* Body(Vector3 pos, bool gravity) {
    engine::GameObject* b = engine::GameObject::Create("Body");
    b->transform()->SetPosition(pos);
    auto* rb = b->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(gravity);
    b->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    b->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    b->AddComponent<WindReciever>();
    return rb;
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) world->Simulate(0.02f);
  }
  level_run::LevelRun run;
  engine::PhysicsWorld* world = nullptr;
};

TEST_F(Wind, PushIsDirectionTimesStrengthTimesTheStepOncePerZoneAndStep) {
  Zone({100, 100, 0}, {1, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(1);  // enters
  const float vx = rb->velocity().x;
  Step(1);
  // Force (0.2, 0, 0) over 0.02 s on 1 kg: +0.004 per step, however many colliders overlap.
  EXPECT_NEAR(rb->velocity().x - vx, 0.004f, 1e-5f);
}

TEST_F(Wind, TwiceTheDirectionPushesTwiceAsHard) {
  Zone({100, 100, 0}, {2, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(1);
  const float vx = rb->velocity().x;
  Step(1);
  EXPECT_NEAR(rb->velocity().x - vx, 0.008f, 1e-5f);
}

TEST_F(Wind, NoPushWithoutGravityUntilGravityComesOn) {
  Zone({100, 100, 0}, {1, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, false);
  Step(3);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
  rb->SetUseGravity(true);
  Step(2);
  EXPECT_GT(rb->velocity().x, 0.0f);
}

TEST_F(Wind, AZoneWithoutWindAreaIsLoggedOnceAndSkipped) {
  engine::LogCapture log;
  Zone({100, 100, 0}, {1, 0, 0}, 10, false);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no WindArea"), 1);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
}

}  // namespace
