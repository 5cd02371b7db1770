// PhysicsTest (content/experiments/physics_test.json): two pairs of cubes in two worlds, each
// stepped by whole fixed steps from the frame loop; the big cube is in neither world.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/trajectory/experimental/physics_test.h"
#include "tests/support/content_scene.h"

namespace {

float FreeFall(float y0, std::int64_t n) {
  const float dt = engine::Time::fixedDeltaTime();
  return y0 - 9.81f * dt * dt * static_cast<float>(n) * static_cast<float>(n + 1) / 2.0f;
}

TEST(PhysicsTest, BothWorldsAreSteppedByWholeFixedStepsAndTheCubesFallPastTheGround) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(content_scene::Load("content/experiments/physics_test.json"));
  run.RunFrames(61);
  auto* test = engine::FindObjectOfType<PhysicsTest>();
  ASSERT_NE(test, nullptr);
  ASSERT_TRUE(test->scene1Physics && test->scene2Physics);
  EXPECT_FALSE(engine::Physics::autoSimulation());
  // One second of 1/60 s frames: 50 steps of 0.02 s (give or take the accumulator's rounding).
  EXPECT_NEAR(static_cast<double>(test->scene1Physics->stepCount()), 50.0, 1.0);
  EXPECT_EQ(test->scene1Physics->stepCount(), test->scene2Physics->stepCount());
  EXPECT_GE(test->timer1, 0.0f);
  EXPECT_LT(test->timer1, engine::Time::fixedDeltaTime());

  engine::Scene* s1 = engine::SceneManager::GetSceneByName("MyScene1");
  engine::Scene* s2 = engine::SceneManager::GetSceneByName("MyScene2");
  ASSERT_TRUE(s1 && s2);
  ASSERT_EQ(s1->rootCount(), 2);
  ASSERT_EQ(s2->rootCount(), 2);
  const auto n = test->scene1Physics->stepCount();
  EXPECT_NEAR(s1->GetRoot(0)->transform()->position().y, FreeFall(1, n), 1e-3f);
  EXPECT_NEAR(s2->GetRoot(0)->transform()->position().y, FreeFall(3, n), 1e-3f);
  EXPECT_LT(s1->GetRoot(1)->transform()->position().y, 0.0f) << "nothing to land on in its world";
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
  engine::Physics::SetAutoSimulation(true);
}

}  // namespace
