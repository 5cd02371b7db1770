/*
 * Checks when the frame loop steps the default world: with automatic simulation on, off, and on
 * again through Engine::Reset. Each test puts a ball in the active scene, runs six frames and
 * compares the world's step count and the ball's position with what they were before.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using PhysicsSwitchTest = PhysicsTest;

TEST_F(PhysicsSwitchTest, FrameLoopStepsDefaultWorldOnlyWhileAutoSimulationIsOn) {
  GameObject* inDefault = Ball("DefaultBall", {0, 0, 0}, 0.25f, SceneManager::GetActiveScene());
  GameObject* inOwn = Ball("OwnBall", {0, 0, 0});
  PhysicsWorld& defaultWorld = Physics::defaultWorld();
  std::int64_t before = defaultWorld.stepCount();
  Engine::RunFrames(6);  // 0.1 s of frames: five fixed steps of 0.02 s
  EXPECT_EQ(defaultWorld.stepCount() - before, 5);
  EXPECT_LT(inDefault->transform()->position().y, 0.0f);
  // Exact equality is a fair test here: a single step under gravity would already move the ball
  // off zero.
  EXPECT_EQ(inOwn->transform()->position(), Vector3(0, 0, 0));  // own worlds are stepped by hand

  Physics::SetAutoSimulation(false);
  Vector3 held = inDefault->transform()->position();
  before = defaultWorld.stepCount();
  Engine::RunFrames(6);
  EXPECT_EQ(defaultWorld.stepCount(), before);
  EXPECT_EQ(inDefault->transform()->position(), held);
}

// Reset puts back the start settings but keeps the module's own step hook.
TEST_F(PhysicsSwitchTest, ResetRestoresGravityAndAutomaticSteppingOfTheDefaultWorld) {
  // Both settings are moved off the values SetUp gave them, so finding those values after Reset
  // shows that Reset restored them.
  Physics::SetAutoSimulation(false);
  Physics::SetGravity({0, 0, 0});
  Engine::Reset();
  EXPECT_TRUE(Physics::autoSimulation());
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  GameObject* ball = Ball("DefaultBall", {0, 0, 0}, 0.25f, SceneManager::GetActiveScene());
  const std::int64_t before = Physics::defaultWorld().stepCount();
  Engine::RunFrames(6);
  EXPECT_EQ(Physics::defaultWorld().stepCount() - before, 5);
  EXPECT_LT(ball->transform()->position().y, 0.0f);
}

}  // namespace
}  // namespace engine::testing
