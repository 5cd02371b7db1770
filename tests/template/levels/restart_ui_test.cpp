// The HUD's restart button: a tap on it reloads the open level through RestartUI, at any point of
// the level, and never aims or fires the cannon.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "project/controllers/projectile_controller.h"
#include "template/levels/restart_ui.h"
#include "tests/support/level_run.h"

namespace {

// The button's centre on the 540 x 960 screen (1080 x 1920 HUD units at half scale).
constexpr const char* kTapRestart = R"({"events": [
  {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
  {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [330, 618]},
  {"frame": 90, "pointer": "tap", "x": 426, "y": 910}
]})";

TEST(RestartButton, TheHudCarriesItWiredToRestartUI) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  engine::GameObject* button = engine::GameObject::Find("RestartButton");
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->GetComponent<RestartUI>(), nullptr);
}

TEST(RestartButton, ATapInFlightReloadsTheSameLevelAndFiresNothing) {
  level_run::LevelRun run;
  run.SetInput(kTapRestart);
  ASSERT_TRUE(run.LoadLevel(2));
  run.RunFrames(85);
  ASSERT_EQ(run.Count("shot from"), 1) << "the drag fires once before the tap";
  engine::FindObjectOfType<ProjectileController>()->gameObject()->SetName("Before the restart");
  ASSERT_EQ(engine::FindObjectOfType<ProjectileController>()->ProjectileStatus, ProjectileStatus::ISFLY);
  run.RunFrames(10);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_NE(projectile, nullptr);
  EXPECT_EQ(projectile->gameObject()->name(), "Projectile") << "the level was not loaded again";
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISINCANON);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 2);
  EXPECT_EQ(run.Count("shot from"), 1) << "the tap on the button must not fire";
}

}  // namespace
