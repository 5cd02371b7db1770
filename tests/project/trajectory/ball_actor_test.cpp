// The hidden test ball of the prediction (placed, launched, stopped by the simulation) and the
// wind flag of the line's dots.

#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_primitive_controller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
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
  body->SetAngularVelocity({1, -2, 3});
  ball->Warp({1, 2, 0});
  ExpectNear(body->position(), {1, 2, 0});
  ExpectNear(ball->position(), {1, 2, 0});
  ExpectNear(body->velocity(), Vector3::zero);
  ExpectNear(body->angularVelocity(), Vector3::zero);
}

TEST_F(TestBall, PlayLaunchesFromTheOriginWithTheImpulseInThePlaneAndStopEndsTheFlight) {
  body->SetMass(2.0f);
  ball->SetOriginAndVelocity({1, 1, 0}, {4, 6, 5});
  ExpectNear(ball->velocity, {4, 6, 0});
  body->transform()->SetPosition({7, 7, 0});
  ball->Play(3.0f);
  ExpectNear(body->transform()->position(), {1, 1, 0});
  EXPECT_TRUE(ball->_play);
  EXPECT_FLOAT_EQ(ball->_potential, 3.0f);
  EXPECT_TRUE(body->useGravity());
  ExpectNear(body->velocity(), {2, 3, 0});
  ball->Stop();
  EXPECT_FALSE(ball->_play);
  EXPECT_FALSE(body->useGravity());
}

// The forward push: only while playing and with strength left; it pushes along depth for the
// coming step, by the strength at that moment, and then weakens by the step's time.
struct Push {
  const char* name;
  bool play;
  float potential;
  float dt;
  float depthSpeed;     // speed along depth after one step of the world (mass 2)
  float potentialAfter;
};
void PrintTo(const Push& c, std::ostream* os) { *os << c.name; }

class BallPush : public TestBall, public testing::WithParamInterface<Push> {};

TEST_P(BallPush, PushesAlongDepthByItsStrengthAndWeakensByTheStep) {
  const Push c = GetParam();
  body->SetMass(2.0f);
  ball->SetOriginAndVelocity({0, 0, 0}, {0, 0, 0});
  ball->Play(c.potential);
  if (!c.play) ball->Stop();
  ball->Simulate(c.dt);
  EXPECT_NEAR(ball->_potential, c.potentialAfter, 1e-6f);
  engine::Physics::SetGravity(Vector3::zero);
  engine::Physics::GetWorld(*body->gameObject()->scene()).Simulate(c.dt);
  ExpectNear(body->velocity(), {0, 0, c.depthSpeed}, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, BallPush,
    testing::Values(Push{"Strong", true, 3.0f, 0.02f, 3.0f / 2 * 0.02f, 2.98f},
                    Push{"WeakerThanOne", true, 0.5f, 0.1f, 0.5f / 2 * 0.1f, 0.4f},
                    Push{"NoStrengthLeft", true, 0.0f, 0.02f, 0.0f, 0.0f},
                    Push{"Negative", true, -1.0f, 0.02f, 0.0f, -1.0f},
                    Push{"Stopped", false, 3.0f, 0.02f, 0.0f, 3.0f}),
    [](const testing::TestParamInfo<Push>& info) { return std::string(info.param.name); });

// A ball kept inactive from the start (as levels keep the reference ball) has not been through
// its creation step, nor has a copy of it: both still find their body when warped and launched.
TEST_F(TestBall, ABallNeverActiveAndItsCopyStillMoveTheirBodies) {
  engine::GameObject* kept = engine::GameObject::Create("Kept", body->gameObject()->scene());
  kept->SetActive(false);
  kept->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  kept->AddComponent<engine::Rigidbody>();
  kept->AddComponent<BallActor>();
  engine::GameObject* copy = engine::Instantiate(*kept);
  for (engine::GameObject* o : {kept, copy}) {
    SCOPED_TRACE(o->name());
    auto* b = o->GetComponent<engine::Rigidbody>();
    auto* actor = o->GetComponent<BallActor>();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(actor, nullptr);
    b->SetVelocity({5, 5, 0});
    actor->Warp({2, 3, 0});
    ExpectNear(b->position(), {2, 3, 0});
    ExpectNear(b->velocity(), Vector3::zero);
    actor->SetOriginAndVelocity({2, 3, 0}, {1, 0, 0});
    actor->Play(0.0f);
    EXPECT_TRUE(b->useGravity());
    ExpectNear(b->velocity(), {1, 0, 0});
    actor->Stop();
    EXPECT_FALSE(b->useGravity());
  }
}

// Without a body the ball is only its object: a warp moves the object.
class BallWithoutBody : public test_support::EngineTest {};

TEST_F(BallWithoutBody, AWarpMovesItsObject) {
  auto* ball = engine::GameObject::Create("Bare")->AddComponent<BallActor>();
  ball->Warp({4, 5, 6});
  ExpectNear(ball->transform()->position(), {4, 5, 6});
  ExpectNear(ball->position(), {4, 5, 6});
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
