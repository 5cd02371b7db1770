// The autoplay player after a loss: plain autoplay takes the lose view's TRY AGAIN (which reopens
// the open level), not the HUD's restart button, and plays the level again.

#include "project/autoplay/autoplay_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "tests/support/level_run.h"

namespace {

TEST(AutoplayAfterALoss, TakesTryAgainAndPlaysTheLevelAgain) {
  level_run::LevelRun run;
  autoplay::PlayerOptions options;
  options.firstLevel = 1;
  options.lastLevel = 1;
  options.stopOnLoss = false;
  auto player = std::make_unique<autoplay::Player>(options);
  autoplay::Player* played = player.get();
  run.SetInputSource(std::move(player));
  ASSERT_TRUE(run.LoadLevel(1));
  // The first shot falls into lava as soon as it flies.
  bool pushed = false;
  for (int i = 0; i < 600 && !pushed; ++i) {
    run.RunFrames(1);
    auto* projectile = engine::FindObjectOfType<ProjectileController>();
    if (projectile != nullptr && projectile->ProjectileStatus == ProjectileStatus::ISFLY) {
      projectile->GetComponent<CollisionController>()->OnContact("Lava");
      pushed = true;
    }
  }
  ASSERT_TRUE(pushed);
  for (int i = 0; i < 3000 && !played->finished(); ++i) run.RunFrames(1);
  EXPECT_EQ(run.Count("UI: the loss view appears"), 1);
  EXPECT_EQ(run.Count("loaded scene \"level1\""), 2) << "TRY AGAIN reopened the level";
  EXPECT_EQ(run.Count("AUTOPLAY: level level=1 outcome=lost"), 1);
  EXPECT_EQ(run.Count("AUTOPLAY: level level=1 outcome=won"), 1) << "and it was played again to the win";
  EXPECT_TRUE(played->finished());
}

}  // namespace
