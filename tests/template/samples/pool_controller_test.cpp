// The pool sample (content/samples/pool.json): each released Space shows a pooled ball for 2 s;
// later presses reuse the hidden balls, oldest first, instead of creating new ones.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "template/samples/pool_controller.h"
#include "template/samples/pool_object_mono.h"
#include "tests/support/content_scene.h"

namespace {

std::vector<engine::GameObject*> Balls() {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
    if (root->GetComponent<PoolObjectMono>() != nullptr) out.push_back(root);
  return out;
}

int ActiveBalls() {
  int n = 0;
  for (engine::GameObject* b : Balls()) n += b->activeSelf() ? 1 : 0;
  return n;
}

TEST(PoolSample, ThreePressesShowThreeBallsThatHideAfterTwoSecondsAndAreReusedOldestFirst) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 10, "key": "Space", "action": "tap"},
                              {"frame": 20, "key": "Space", "action": "tap"},
                              {"frame": 30, "key": "Space", "action": "tap"},
                              {"frame": 200, "key": "Space", "action": "tap"},
                              {"frame": 210, "key": "Space", "action": "tap"}]})");
  ASSERT_TRUE(content_scene::Load("content/samples/pool.json"));
  auto* controller = engine::FindObjectOfType<PoolController>();
  ASSERT_NE(controller, nullptr);

  run.RunFrames(35);
  ASSERT_EQ(Balls().size(), 3u);
  EXPECT_EQ(ActiveBalls(), 3);
  const std::vector<engine::GameObject*> made = Balls();

  run.RunFrames(125);  // frame 160: the last one was shown at frame 31, hidden 120 frames later
  EXPECT_EQ(ActiveBalls(), 0);

  run.RunFrames(45);  // frame 205: one press after the pause
  EXPECT_EQ(controller->createdCount(), 3);
  EXPECT_TRUE(made[0]->activeSelf()) << "the oldest hidden ball comes back first";
  EXPECT_FALSE(made[1]->activeSelf());

  run.RunFrames(10);
  EXPECT_EQ(Balls().size(), 3u);
  EXPECT_TRUE(made[1]->activeSelf());
  EXPECT_FALSE(made[2]->activeSelf());
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
