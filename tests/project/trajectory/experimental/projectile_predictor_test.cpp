// ProjectilePredictor (content/experiments/projectile_predictor.json): a click leaves 500 markers
// on the twin's free-fall path and launches the real sphere in the main world.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/trajectory/experimental/projectile_predictor.h"
#include "tests/support/content_scene.h"

using engine::Vector3;

namespace {

// Scripted taps play through a loaded scene, then the prediction scene and the main scene are
// inspected by name. Automatic stepping is a global switch, so both tests turn it back on as their
// last step.
TEST(ProjectilePredictor, AClickTracesTheTwinsFreeFallWith500MarkersAndLaunchesTheRealSphere) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 5, "pointer": "tap", "x": 270, "y": 480}]})");
  // Switched on first, so that finding it off after the tap shows the predictor did it.
  engine::Physics::SetAutoSimulation(true);
  ASSERT_TRUE(content_scene::Load("content/experiments/projectile_predictor.json"));
  run.RunFrames(6);
  EXPECT_FALSE(engine::Physics::autoSimulation());

  engine::Scene* prediction = engine::SceneManager::GetSceneByName("ScenePredicitonPhysics");
  engine::Scene* main = engine::SceneManager::GetSceneByName("MainScene");
  ASSERT_TRUE(prediction && main);
  EXPECT_TRUE(prediction->hasOwnPhysicsWorld());
  EXPECT_FALSE(main->hasOwnPhysicsWorld());
  // Inactive roots are skipped. The order matters: index n - 1 must hold the position after step
  // n.
  std::vector<engine::GameObject*> markers;
  for (engine::GameObject* o : prediction->GetRootGameObjects())
    if (o->activeSelf()) markers.push_back(o);
  ASSERT_EQ(markers.size(), 500u);

  // Unit mass: the impulse (0, 20, 15) is the start velocity; after n steps of dt
  // x_n = v n dt + g dt^2 n (n + 1) / 2 (the engine's integrator).
  const float dt = engine::Time::fixedDeltaTime();
  const Vector3 v(0, 20, 15);
  for (int n : {1, 50, 200, 500}) {
    // Velocity takes gravity before position moves, so the fall sums 1 + 2 + ... + n: for n = 50
    // that is 1275 g dt^2, where the continuous formula gives 1250.
    const float fall = -9.81f * dt * dt * static_cast<float>(n) * static_cast<float>(n + 1) / 2.0f;
    const Vector3 expected = v * (static_cast<float>(n) * dt) + Vector3(0, fall, 0);
    level_run::ExpectNear(markers[static_cast<std::size_t>(n - 1)]->transform()->position(), expected, 2e-2f);
    EXPECT_NEAR(markers[0]->transform()->localScale().x, 0.8f, 1e-6f);
    EXPECT_TRUE(markers[static_cast<std::size_t>(n - 1)]->GetComponent<engine::SphereCollider>()->isTrigger());
  }

  ASSERT_EQ(main->rootCount(), 1);
  auto* ball = main->GetRoot(0)->GetComponent<engine::Rigidbody>();
  ASSERT_NE(ball, nullptr);
  run.RunFrames(30);
  EXPECT_NEAR(ball->velocity().z, 15.0f, 1e-3f);
  // At 15 units per second, 5 units take a third of a second, so a sphere that was launched but
  // not stepped fails here.
  EXPECT_GT(ball->position().z, 5.0f) << "the main world is stepped by the predictor";
  // The streamed front() is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
  engine::Physics::SetAutoSimulation(true);
}

}  // namespace

namespace {

TEST(ProjectilePredictor, EveryClickAddsAnother500MarkersAndAnotherSphere) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 5, "pointer": "tap"}, {"frame": 9, "pointer": "tap"}]})");
  ASSERT_TRUE(content_scene::Load("content/experiments/projectile_predictor.json"));
  run.RunFrames(12);
  engine::Scene* prediction = engine::SceneManager::GetSceneByName("ScenePredicitonPhysics");
  ASSERT_NE(prediction, nullptr);
  // Two clicks of 500 markers; one leftover twin would make 1001.
  EXPECT_EQ(prediction->rootCount(), 1000) << "the twins are gone, the markers stay";
  EXPECT_EQ(engine::SceneManager::GetSceneByName("MainScene")->rootCount(), 2);
  engine::Physics::SetAutoSimulation(true);
}

}  // namespace
