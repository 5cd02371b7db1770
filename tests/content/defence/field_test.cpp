// The first shipped defence field played headless for 1,000 frames from a scripted run
// (tests/data/defence/field_run.json): waves come down the road, towers and the player's tank fight
// them, and nothing in the run logs an error.

#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/transform.h"
#include "engine/platform/headless_platform.h"
#include "project/defence/bullet_tank.h"
#include "project/defence/defence_goal.h"
#include "project/defence/defence_hud.h"
#include "project/defence/tower_hp.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "project/defence/enemy.h"
#include "project/defence/engine_tank.h"
#include "project/defence/tower_bullet.h"
#include "project/defence/wave_spawn.h"
#include "project/defence/wave_spawn_tanks.h"
#include "tests/support/engine_test.h"

namespace {

// Loads the field through the content loader and steps the engine by hand, with the headless
// platform taking its input from the script. SetUp installs the content before it looks up the
// build index, and sets the platform before the scene loads. One test samples the live objects
// after each frame; the other brings the base down itself and follows the result through the lost
// view into a fresh scene.
class Field : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    std::vector<engine::Problem> problems;
    ASSERT_TRUE(engine::content::ContentLoader::Install(CANNON_SOURCE_DIR, problems));
    platform.SetInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Load(
        std::string(CANNON_SOURCE_DIR) + "/tests/data/defence/field_run.json")));
    engine::Engine::SetPlatform(&platform);
    const int index = engine::content::ContentLoader::BuildIndexForScene("content/defence/field1.json");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(index));
  }
  engine::HeadlessPlatform platform;
  engine::LogCapture log;
};

TEST_F(Field, AThousandFramesOfPlayRunCleanAndEveryoneFights) {
  auto* tank = engine::FindObjectOfType<EngineTank>();
  ASSERT_NE(tank, nullptr);
  const engine::Vector3 tankStart = tank->transform()->position();
  // Instance ids, never reused (component addresses are).
  std::set<std::int64_t> creatures, shells, towerBullets;
  // Counts sightings, not creatures: one found dead in three successive frames adds 3, so the
  // total only tells whether something died.
  int deadCreatures = 0;
  for (int f = 0; f < 1000; ++f) {
    engine::Engine::RunFrame();
    for (Enemy* e : engine::FindObjectsByType<Enemy>()) {
      // The first sighting only records the id; a creature's death is looked for from the next
      // frame on.
      if (creatures.insert(e->GetInstanceID()).second) continue;
      if (e->isDead()) ++deadCreatures;
    }
    for (BulletTank* s : engine::FindObjectsByType<BulletTank>()) shells.insert(s->GetInstanceID());
    for (TowerBullet* b : engine::FindObjectsByType<TowerBullet>()) towerBullets.insert(b->GetInstanceID());
  }
  for (const auto& e : log.Entries()) EXPECT_LT(e.level, engine::LogLevel::Error) << e.text;

  auto* wave = engine::FindObjectOfType<WaveSpawn>();
  ASSERT_NE(wave, nullptr);
  // At 1/60 s a frame, 1,000 frames last about 16.7 s. On the stated timing that is seven
  // creatures (0.5 s, 3 s and so on to 15.5 s), so five leaves slack.
  EXPECT_GE(wave->enemyCount, 5) << "a creature every 2.5 s from 0.5 s";
  EXPECT_GE(engine::FindObjectOfType<WaveSpawnTanks>()->enemyCount, 1);
  EXPECT_GE(creatures.size(), 5u);
  EXPECT_GE(shells.size(), 20u) << "the player's taps fired";
  EXPECT_GE(towerBullets.size(), 5u) << "the towers fired at the creatures";
  EXPECT_GT(deadCreatures, 0) << "something killed a creature";
  // Straight-line distance from the start: a tank that drove out and came back to within 3 units
  // would fail.
  EXPECT_GT(engine::Vector3::Distance(tank->transform()->position(), tankStart), 3.0f) << "the tank drove";

  auto* hud = engine::FindObjectOfType<DefenceHud>();
  ASSERT_NE(hud, nullptr);
  // A backward search that starts at position 0 can match only there, so this tests the prefix.
  EXPECT_EQ(hud->Line().rfind("Base ", 0), 0u) << hud->Line();
  EXPECT_NE(hud->Line().find("Wave 2/3"), std::string::npos) << "1,000 frames: the tanks' wave came at 8 s, the last "
                                                                 "comes at 25 s; "
                                                              << hud->Line();
}

// The shipped field's goal is wired: the fallen base shows FIELD LOST, whose PLAY AGAIN button
// opens a fresh field that runs again (its LEVELS button leads back to the levels).
TEST_F(Field, TheFallenBaseShowsTheLostViewAndPlayAgainOpensAFreshField) {
  engine::Engine::RunFrames(2);
  auto* goal = engine::FindObjectOfType<DefenceGoal>();
  ASSERT_NE(goal, nullptr);
  ASSERT_TRUE(goal->Base);
  EXPECT_FALSE(goal->_lostView->activeSelf());
  // The hit equals whatever health the base has left, so the test does not depend on how much the
  // field gives it.
  goal->Base->Dmg_2(goal->Base->CastleHp);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(goal->Result, DefenceResult::Lost);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "DEFENCE: field lost"), 1);
  ASSERT_TRUE(goal->_lostView->activeInHierarchy());
  EXPECT_FALSE(goal->_wonView->activeInHierarchy());
  auto buttons = goal->_lostView->GetComponentsInChildren<engine::Button>();
  ASSERT_EQ(buttons.size(), 2u) << "PLAY AGAIN and LEVELS";
  EXPECT_EQ(buttons[1]->gameObject()->name(), "LevelsButton");
  // Two buttons with LevelsButton second leave PLAY AGAIN at index 0. Invoking its event directly
  // bypasses the pointer and hit testing.
  buttons[0]->onClick.Invoke("test");
  engine::Engine::RunFrames(2);
  // The first goal belongs to the replaced scene, so it is looked up again and the old pointer is
  // not used from here on.
  auto* fresh = engine::FindObjectOfType<DefenceGoal>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Result, DefenceResult::Playing);
  EXPECT_EQ(fresh->Base->CastleHp, 150);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the stopped field runs again";
}

}  // namespace
