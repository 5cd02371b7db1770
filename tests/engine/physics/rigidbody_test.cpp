/*
 * Runs rigidbodies through a physics world in steps of 0.02 s and compares the velocities and
 * positions they reach with sums worked out in the tests. A test places bodies with Ball and Box,
 * sets mass, drag, gravity use or constraints, advances the world with Step or world->Simulate,
 * and then reads the body or its transform back. The hand-written loops mirror the integrator's
 * order of operations, so a change to that order or to the step length shows up as a numeric
 * difference here.
 */
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>
#include <ostream>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using RigidbodyTest = PhysicsTest;

// The walkthrough: an impulse, then 50 steps of free fall, against the integrator written out by
// hand (semi-implicit Euler: v' = v + g dt, then x' = x + v' dt).
TEST_F(RigidbodyTest, ImpulseThenFreeFallFollowsSemiImplicitEuler) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetMass(2);
  rb->AddForce({6, 8, 0}, ForceMode::Impulse);
  // Read before any step has run: an impulse changes velocity at once by force / mass, here (6, 8,
  // 0) / 2.
  EXPECT_EQ(rb->velocity(), Vector3(3, 4, 0));

  Vector3 x, v(3, 4, 0);
  const Vector3 g(0, -9.81f, 0);
  for (int i = 0; i < 50; ++i) {
    world->Simulate(0.02f);
    // Velocity has to advance before position. With the two lines swapped, y would end 9.81 *
    // 0.0004 * 50, about 0.196, higher, far outside the tolerance.
    v += g * 0.02f;
    x += v * 0.02f;
  }
  EXPECT_NEAR(rb->position().x, x.x, 1e-4);
  EXPECT_NEAR(rb->position().y, x.y, 1e-4);
  // Closed form of the same sums: y = vy t + g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(rb->position().y, 4.0f - 9.81f * 0.0004f * 1275.0f, 1e-3);
  // 50 steps of 0.02 s make one second, so gravity has taken off exactly 9.81.
  EXPECT_NEAR(rb->velocity().y, 4.0f - 9.81f, 1e-4);
  // The transform follows the body after every step.
  EXPECT_EQ(ball->transform()->position(), rb->position());
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  Vector3 force;
  float mass;
  // With force 4 and mass 2: Force gives 4 / 2 * 0.02 = 0.04, Acceleration leaves out the mass for
  // 0.08, Impulse leaves out the time for 2, and VelocityChange leaves out both for 4. Only x is
  // compared.
  Vector3 velocityAfterOneStep;  // 0.02 s, no gravity
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ForceCase.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsDocumented) {
  const ForceCase& c = GetParam();
  auto* rb = Ball("Ball", {0, 5, 0})->GetComponent<Rigidbody>();
  rb->SetMass(c.mass);
  rb->SetUseGravity(false);
  rb->AddForce(c.force, c.mode);
  Step(1);
  EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep.x, 1e-5);
  // Continuous forces act over one step only.
  Step(1);
  EXPECT_NEAR(rb->velocity().x, c.velocityAfterOneStep.x, 1e-5);
}

// The names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {4, 0, 0}, 2, {0.04f, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {4, 0, 0}, 2, {0.08f, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {4, 0, 0}, 2, {2, 0, 0}},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {4, 0, 0}, 2, {4, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, DragScalesVelocityBeforeForcesEachStep) {
  auto* rb = Ball("Ball", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetDrag(2.0f);
  rb->SetVelocity({10, 0, 0});
  float v = 10, x = 0, vy = 0, y = 0;
  for (int i = 0; i < 20; ++i) {
    world->Simulate(0.02f);
    v *= 1.0f - 2.0f * 0.02f;
    // Drag scales the old velocity by 0.96 and gravity is then added undamped: -0.1962 after one
    // step, -0.1962 * 0.96 - 0.1962 = -0.38455 after two.
    vy = vy * (1.0f - 2.0f * 0.02f) - 9.81f * 0.02f;
    x += v * 0.02f;
    y += vy * 0.02f;
  }
  EXPECT_NEAR(rb->velocity().x, v, 1e-4);
  EXPECT_NEAR(rb->position().x, x, 1e-4);
  EXPECT_NEAR(rb->position().y, y, 1e-4);
}

TEST_F(RigidbodyTest, GravitySwitchAndGlobalGravityChange) {
  auto* rb = Ball("Ball", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Step(10);
  EXPECT_EQ(rb->position(), Vector3(0, 0, 0));
  rb->SetUseGravity(true);
  Physics::SetGravity({0, 0, 5});
  Step(1);
  // One step under the new gravity gives 5 * 0.02 = 0.1 along z. A y of zero shows that the ten
  // steps without gravity left nothing behind.
  EXPECT_NEAR(rb->velocity().z, 0.1f, 1e-6);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6);
}

TEST_F(RigidbodyTest, TransformMovedByCodeTeleportsBodyKeepingVelocity) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Step(1);
  ball->transform()->SetPosition({10, 3, 0});
  ball->transform()->SetLocalScale({2, 2, 2});
  Step(1);
  // The body takes up the transform's position before it integrates: 10 + 1 * 0.02. The 0.02
  // travelled in the first step is overwritten.
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-5);
  EXPECT_NEAR(rb->position().y, 3.0f, 1e-6);
  EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
  // The scaled sphere (radius 0.25 x 2) is what the world now sees.
  EXPECT_NEAR(ball->GetComponent<SphereCollider>()->bounds().size.x, 1.0f, 1e-4);
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesWithoutBeingPushed) {
  GameObject* pusher = Ball("Pusher", {0, 0.5f, 0}, 0.5f);
  auto* kin = pusher->GetComponent<Rigidbody>();
  kin->SetIsKinematic(true);
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* ball = Ball("Ball", {1.2f, 0.5f, 0}, 0.5f);
  for (int i = 1; i <= 30; ++i) {
    // The target moves 0.05 per step and ends at 0.05 * 30 = 1.5. The two radii add up to 1, so
    // contact begins near x = 0.2, around the fourth step.
    kin->MovePosition({0.05f * i, 0.5f, 0});
    Step(1);
  }
  EXPECT_NEAR(kin->position().x, 1.5f, 1e-5);
  EXPECT_NEAR(kin->position().y, 0.5f, 1e-5);
  // Touching spheres would put the ball at 1.5 + 1 = 2.5 or further; the bound leaves 0.1 for
  // overlap.
  EXPECT_GT(ball->transform()->position().x, 2.4f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsOrientationOnImpact) {
  // The tilt makes the ball meet a slope, where friction could set it spinning if rotation were
  // free. 60 steps are 1.2 s, and the fall of about 1.2 units takes roughly half a second.
  Box("Ramp", {0, -0.5f, 0}, {4, 1, 4})->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
  GameObject* ball = Ball("Ball", {0, 1.5f, 0}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Step(60);
  EXPECT_EQ(rb->rotation(), Quaternion::identity);
  EXPECT_EQ(rb->angularVelocity(), Vector3::zero);
}

}  // namespace
}  // namespace engine::testing
