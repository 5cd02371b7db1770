// Wind pushes: force per step, direction length, gravity switch, one push per zone and step, a
// zone without its WindArea.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
  engine::GameObject* Zone(Vector3 pos, Vector3 dir, float strength, bool withArea = true, const char* tag = "WindZone") {
    engine::GameObject* z = engine::GameObject::Create("Zone");
    z->SetTag(tag);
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
  for (Vector3 p : {Vector3{100, 90, 0}, Vector3{100, 100, 0}}) {  // out and in again
    rb->transform()->SetPosition(p);
    rb->SetVelocity(Vector3::zero);
    Step(3);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no WindArea"), 1) << "logged again on entering again";
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
}

// The body remembers the zone it entered last and is pushed once per step for every zone it is
// inside, each push with the remembered zone's values; leaving a zone forgets nothing, and a
// trigger that is not a wind zone neither pushes nor is remembered, whatever it carries.
TEST_F(Wind, EveryZoneTheBodyIsInPushesWithTheValuesOfTheZoneEnteredLast) {
  WindArea* a = Zone({100, 100, 0}, {1, 0, 0}, 10)->GetComponent<WindArea>();    // x 98..102
  WindArea* b = Zone({103, 100, 0}, {2, 0, 0}, 10)->GetComponent<WindArea>();    // x 101..105
  Zone({100, 110, 0}, {-5, 0, 0}, 10, true, "Untagged");                         // a plain trigger
  engine::Rigidbody* rb = Body({99, 100, 0}, true);
  auto* reciever = rb->GetComponent<WindReciever>();
  EXPECT_EQ(reciever->windArea(), nullptr);
  // The push added in one step, measured on the step after the body got where it is.
  auto pushAt = [&](Vector3 p) {
    rb->transform()->SetPosition(p);
    rb->SetVelocity(Vector3::zero);
    Step(2);
    const float vx = rb->velocity().x;
    Step(1);
    return rb->velocity().x - vx;
  };
  EXPECT_NEAR(pushAt({99, 100, 0}), 0.004f, 1e-5f) << "in A";
  EXPECT_EQ(reciever->windArea(), a);
  EXPECT_NEAR(pushAt({101.5f, 100, 0}), 0.016f, 1e-5f) << "in A and B, B entered last: B's push twice";
  EXPECT_EQ(reciever->windArea(), b);
  EXPECT_NEAR(pushAt({99, 100, 0}), 0.008f, 1e-5f) << "back in A only: still B's values";
  EXPECT_EQ(reciever->windArea(), b);
  EXPECT_NEAR(pushAt({100, 110, 0}), 0.0f, 1e-6f) << "in a plain trigger";
  EXPECT_EQ(reciever->windArea(), b);
}

// A receiver whose own object has no body (here: on a child of the body, beside a collider) is a
// content error: logged once and it pushes nothing; the body's own receiver goes on as before.
TEST_F(Wind, AReceiverWithoutItsOwnBodyIsLoggedOnceAndPushesNothing) {
  engine::LogCapture log;
  Zone({100, 100, 0}, {1, 0, 0}, 10);
  engine::GameObject* body = engine::GameObject::Create("Body");
  body->transform()->SetPosition({100, 100, 0});
  auto* rb = body->AddComponent<engine::Rigidbody>();
  body->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
  body->AddComponent<WindReciever>();
  engine::GameObject* part = engine::GameObject::Create("Part");
  part->transform()->SetParent(body->transform(), false);
  part->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  part->AddComponent<WindReciever>();
  Step(3);
  const float vx = rb->velocity().x;
  Step(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has a WindReciever but no Rigidbody"), 1);
  EXPECT_NEAR(rb->velocity().x - vx, 3 * 0.004f, 1e-5f) << "the body is pushed once per step, by its own receiver";
}

}  // namespace
