// The MISSED hint: it comes within a second of the character coming to rest outside every cannon
// (or a moment after it leaves the camera's view), pulses the restart button, and goes when a
// cannon catches the character after all or the lose view takes over.

#include "project/level/miss_hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"
#include "tests/support/content_scene.h"
#include "tests/support/level_run.h"

using level_run::LevelRun;

namespace {

engine::GameObject* RestartButton() { return content_scene::Find("RestartButton"); }

// The ledge shot of level 1 comes to rest on the ledge outside every cannon; the hint follows
// within a second, long before the flight limit's loss.
TEST(MissHintOnTheLedge, ShowsWithinASecondOfComingToRestAndPulsesTheRestartButton) {
  LevelRun run;
  run.SetInputFile("tests/data/levels/level1_ledge.json");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* hint = engine::FindObjectOfType<MissHint>();
  ASSERT_NE(hint, nullptr);
  engine::GameObject* label = content_scene::Find("MissedLabel");
  ASSERT_NE(label, nullptr);
  run.RunFrames(41);  // the shot
  ASSERT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  // The frame from which the character stays within 1 cm of where it is.
  std::vector<engine::Vector3> path;
  std::int64_t shownAt = -1;
  for (int i = 0; i < 260 && shownAt < 0; ++i) {
    EXPECT_FALSE(label->activeSelf());
    run.RunFrames(1);
    path.push_back(projectile->transform()->position());
    if (hint->shown()) shownAt = static_cast<std::int64_t>(path.size()) - 1;
  }
  ASSERT_GE(shownAt, 0) << "the hint came";
  EXPECT_EQ(run.Count("Lose"), 0) << "before the flight limit";
  run.RunFrames(30);
  const engine::Vector3 last = projectile->transform()->position();
  std::int64_t rest = static_cast<std::int64_t>(path.size()) - 1;
  while (rest > 0 && engine::Vector3::Distance(path[rest - 1], last) < 0.01f) --rest;
  EXPECT_GT(shownAt, rest - 1) << "not before the character comes to rest";
  EXPECT_LE(shownAt - rest, 60) << "within a second of coming to rest";
  EXPECT_GT(last.y, 4.0f) << "on the ledge";
  EXPECT_TRUE(label->activeSelf());
  EXPECT_EQ(run.Count("GAME: MISSED hint: the character came to rest"), 1);
  float smallest = 10, largest = 0;
  for (int i = 0; i < 60; ++i) {
    run.RunFrames(1);
    smallest = std::min(smallest, RestartButton()->transform()->localScale().x);
    largest = std::max(largest, RestartButton()->transform()->localScale().x);
  }
  EXPECT_LT(smallest, 1.02f) << "the restart button pulses";
  EXPECT_GT(largest, 1.1f) << "the restart button pulses";

  // The flight limit and its loss are unchanged: "Lose" 300 waits after the shot, then the view.
  run.RunFrames(300);
  EXPECT_EQ(run.Count("Lose"), 1);
  EXPECT_FALSE(label->activeSelf()) << "the lose view takes over";
  EXPECT_FLOAT_EQ(RestartButton()->transform()->localScale().x, 1.0f);
}

TEST(MissHintOnTheLedge, IsWithdrawnWhenACannonCatchesTheCharacterAfterAll) {
  LevelRun run;
  run.SetInputFile("tests/data/levels/level1_ledge.json");
  ASSERT_TRUE(run.LoadLevel(1));
  auto* hint = engine::FindObjectOfType<MissHint>();
  for (int i = 0; i < 300 && !hint->shown(); ++i) run.RunFrames(1);
  ASSERT_TRUE(hint->shown());
  run.RunFrames(7);
  auto* manager = engine::FindObjectOfType<CanonManager>();
  engine::GameObject* b = content_scene::Find("Cannon B");
  manager->SetNewController(b->GetComponent<CanonController>());
  run.RunFrames(1);
  EXPECT_FALSE(hint->shown());
  EXPECT_FALSE(content_scene::Find("MissedLabel")->activeSelf());
  EXPECT_FLOAT_EQ(RestartButton()->transform()->localScale().x, 1.0f);
  EXPECT_EQ(run.Count("GAME: MISSED hint withdrawn: a cannon caught the character"), 1);
  run.RunFrames(400);
  EXPECT_EQ(run.Count("Lose"), 0);
  EXPECT_TRUE(run.finishes().empty());
}

// A flight that leaves the camera's view (here with the border and the camera's follow switched
// off, moving steadily, never at rest) shows the hint after 0.3 s out of view.
TEST(MissHintOutOfView, ShowsOnceTheCharacterHasBeenOutOfViewForAMoment) {
  LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  content_scene::Find("LevelBorder")->SetActive(false);
  engine::FindObjectOfType<CameraController>()->SetEnabled(false);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->OnShootProjectile({1, 0, 0}, 0.0f, {40, 5, 0});
  projectile->_rigidbody->SetUseGravity(false);
  projectile->_rigidbody->SetVelocity({1, 0, 0});
  auto* hint = engine::FindObjectOfType<MissHint>();
  run.RunFrames(15);
  EXPECT_FALSE(hint->shown()) << "not before 0.3 s out of view";
  run.RunFrames(10);
  EXPECT_TRUE(hint->shown());
  EXPECT_EQ(run.Count("GAME: MISSED hint: the character left the camera's view"), 1);
}

}  // namespace
