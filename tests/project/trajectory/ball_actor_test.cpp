// The hidden test ball of the prediction (placed, launched, stopped by the simulation) and the
// wind flag of the line's dots.

#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_primitive_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

using engine::Vector3;
using level_run::ExpectNear;

namespace {

class TestBall : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::Scene* scene = engine::SceneManager::CreateScene("Prediction", true);
    engine::GameObject* o = engine::GameObject::Create("Ball", scene);
    o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    body = o->AddComponent<engine::Rigidbody>();
    ball = o->AddComponent<BallActor>();
  }
  engine::Rigidbody* body = nullptr;
  BallActor* ball = nullptr;
};

TEST_F(TestBall, WaitsWithoutGravityAndAWarpPutsItDownAtRest) {
  EXPECT_FALSE(body->useGravity());
  body->SetVelocity({3, 4, 0});
  ball->Warp({1, 2, 0});
  ExpectNear(body->position(), {1, 2, 0});
  ExpectNear(ball->position(), {1, 2, 0});
  ExpectNear(body->velocity(), Vector3::zero);
}

TEST_F(TestBall, PlayLaunchesFromTheOriginWithTheImpulseInThePlaneAndStopEndsTheFlight) {
  body->SetMass(2.0f);
  ball->SetOriginAndVelocity({1, 1, 0}, {4, 6, 5});
  ExpectNear(ball->velocity, {4, 6, 0});
  ball->Play(3.0f);
  EXPECT_TRUE(ball->_play);
  EXPECT_FLOAT_EQ(ball->_potential, 3.0f);
  EXPECT_TRUE(body->useGravity());
  ExpectNear(body->velocity(), {2, 3, 0});
  ball->Stop();
  EXPECT_FALSE(ball->_play);
  EXPECT_FALSE(body->useGravity());
}

}  // namespace

namespace {

class Zone : public test_support::EngineTest {};

// A dot of the prediction line marks whether it lies inside a wind zone: in on entering one, out on
// leaving it; other volumes change nothing.
TEST_F(Zone, ADotIsInAWindZoneFromEnteringUntilLeavingIt) {
  engine::GameObject* wind = engine::GameObject::Create("Wind");
  wind->SetTag("WindZone");
  auto* windBox = wind->AddComponent<engine::BoxCollider>();
  engine::GameObject* other = engine::GameObject::Create("Other");
  auto* otherBox = other->AddComponent<engine::BoxCollider>();
  auto* dot = engine::GameObject::Create("Dot")->AddComponent<TrajectoryPrimitiveController>();
  EXPECT_FALSE(dot->InWindZone());
  dot->OnTriggerEnter(*otherBox);
  EXPECT_FALSE(dot->InWindZone());
  dot->OnTriggerEnter(*windBox);
  EXPECT_TRUE(dot->InWindZone());
  dot->OnTriggerExit(*otherBox);
  EXPECT_TRUE(dot->InWindZone());
  dot->OnTriggerExit(*windBox);
  EXPECT_FALSE(dot->InWindZone());
}

}  // namespace
