// The level map: what each cell shows, the layout at phone and landscape sizes, the replay it
// starts, and the map button's state at the finish.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "project/controllers/projectile_controller.h"
#include "project/defence/defence_goal.h"
#include "project/level/level_outcome.h"
#include "project/progress/level_map.h"
#include "project/progress/level_stars.h"
#include "project/progress/shop_screen.h"
#include "tests/support/content_scene.h"
#include "tests/support/level_run.h"

namespace {

using progress::CellState;

TEST(LevelMapCells, WonOpenAndLockedFollowTheStoreAndTheStoredLevel) {
  level_run::LevelRun run;  // the shipped build list (31 scenes)
  engine::Prefs::SetInt("CurrentScene", 4);
  progress::RecordWin("level1", 3, 3, 0);
  progress::RecordWin("level2", 1, 6, 0);
  // Level 3 has no stars (won before stars were kept) but lies below the stored level.
  EXPECT_EQ(progress::CellStateOf(1), CellState::Won);
  EXPECT_EQ(progress::CellStateOf(3), CellState::Won);
  EXPECT_EQ(progress::CellStateOf(4), CellState::Open);
  EXPECT_EQ(progress::CellStateOf(5), CellState::Locked);
  EXPECT_EQ(progress::CellStateOf(30), CellState::Locked);
  // Past the last level (31): every level is won, the last one included.
  engine::Prefs::SetInt("CurrentScene", 31);
  EXPECT_EQ(progress::CellStateOf(30), CellState::Won);
  // A damaged stored level reads as the first one.
  engine::Prefs::DeleteAll();
  engine::Prefs::SetInt("CurrentScene", -3);
  EXPECT_EQ(progress::CellStateOf(1), CellState::Open);
  EXPECT_EQ(progress::CellStateOf(2), CellState::Locked);
}

struct ScreenCase {
  const char* name;
  int width, height;
  bool scrolls;
};

class LevelMapLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LevelMapLayout, ShowsEveryLevelOrScrollsToThem) {
  level_run::LevelRun run;
  engine::InputFeed::SetScreenSize(GetParam().width, GetParam().height);
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  LevelMap* map = engine::FindObjectOfType<LevelMap>();
  ASSERT_NE(map, nullptr);
  map->Open();
  run.RunFrames(1);
  const int levels = engine::SceneManager::sceneCountInBuildSettings() - 1;
  ASSERT_EQ(map->CellCount(), levels) << "every level of the build list";
  auto shown = [&] {
    int n = 0;
    for (int i = 0; i < map->CellCount(); ++i) n += map->CellShown(i) ? 1 : 0;
    return n;
  };
  if (!GetParam().scrolls) {
    // Every level in view at once; only the defence fields' row below them may need a scroll.
    EXPECT_LE(map->maxScroll(), 196.0f);
    EXPECT_EQ(shown(), levels);
  } else {
    EXPECT_GT(map->maxScroll(), 0.0f);
    EXPECT_LT(shown(), levels);
    EXPECT_TRUE(map->CellShown(0));
    EXPECT_FALSE(map->CellShown(levels - 1));
    map->SetScroll(1e9f);
    EXPECT_TRUE(map->CellShown(levels - 1));
    EXPECT_FALSE(map->CellShown(0));
  }
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);  // paused while open
  map->Close();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelMapLayout,
                         ::testing::Values(ScreenCase{"Phone360x640", 360, 640, false},
                                           ScreenCase{"Phone1080x2400", 1080, 2400, false},
                                           ScreenCase{"Tablet1536x2048", 1536, 2048, true},
                                           ScreenCase{"Landscape640x360", 640, 360, true},
                                           ScreenCase{"Landscape2400x1080", 2400, 1080, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The defence fields stand below the levels: a tap opens one outside the build list (the levels and
// their count stay as they are, so does the progress), and its LEVELS button leads back.
TEST(LevelMapPlay, ADefenceFieldOpensBesideTheLevelsAndLeadsBackToThem) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("CurrentScene", 3);
  engine::Prefs::SetInt("DefenceStars_field2", 2);
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(3));
  run.RunFrames(2);
  const int levels = engine::SceneManager::sceneCountInBuildSettings();
  LevelMap* map = engine::FindObjectOfType<LevelMap>();
  ASSERT_NE(map, nullptr);
  map->Open();
  run.RunFrames(1);
  ASSERT_EQ(map->FieldCount(), 3);
  map->SetScroll(1e9f);
  EXPECT_TRUE(map->FieldShown(2)) << "scrolled to the end, the last field is in view";
  EXPECT_TRUE(map->PlayField(1));
  run.RunFrames(2);
  engine::Scene* field = engine::SceneManager::GetActiveScene();
  EXPECT_EQ(field->path(), "content/defence/field2.json");
  EXPECT_EQ(field->buildIndex(), -1);
  EXPECT_EQ(engine::SceneManager::sceneCountInBuildSettings(), levels) << "the levels are not joined by the field";
  EXPECT_EQ(engine::Prefs::GetInt("CurrentScene"), 3);
  auto* goal = engine::FindObjectOfType<DefenceGoal>();
  ASSERT_NE(goal, nullptr);
  goal->PlayAgain();  // a field outside the build list loads again by its file
  run.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->path(), "content/defence/field2.json");
  EXPECT_NE(engine::FindObjectOfType<DefenceGoal>(), goal);
  engine::FindObjectOfType<DefenceGoal>()->BackToLevels();
  run.RunFrames(10);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 3) << "the first scene forwards to the stored level";
}

TEST(LevelMapPlay, AWonLevelLoadsWithoutTouchingProgressAndALockedOneDoesNothing) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("CurrentScene", 10);
  engine::Prefs::SetInt("StarsRunScene", 10);
  engine::Prefs::SetInt("StarsRunShots", 4);
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(10));
  run.RunFrames(2);
  LevelMap* map = engine::FindObjectOfType<LevelMap>();
  ASSERT_NE(map, nullptr);
  map->Open();
  EXPECT_FALSE(map->PlayLevel(11));
  EXPECT_FALSE(engine::SceneManager::isLoadPending());
  EXPECT_TRUE(map->PlayLevel(2));
  EXPECT_EQ(engine::SceneManager::pendingBuildIndex(), 2);
  run.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentScene"), 10);
  // A new star run: the shots at level 10 do not follow into the replay.
  EXPECT_EQ(engine::Prefs::GetInt("StarsRunScene"), 2);
  EXPECT_EQ(engine::Prefs::GetInt("StarsRunShots"), 0);
}

TEST(MapButton, IsLockedOnceTheLevelIsDecidedUntilTheNextScene) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  engine::GameObject* button = content_scene::Find("MapButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->GetComponent<engine::Button>()->interactable);
  engine::FindObjectOfType<LevelOutcome>()->Decide(true);  // the finish reached
  run.RunFrames(1);
  EXPECT_FALSE(button->GetComponent<engine::Button>()->interactable);
  EXPECT_FALSE(button->GetComponent<engine::Button>()->Press());
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  EXPECT_TRUE(content_scene::Find("MapButton")->GetComponent<engine::Button>()->interactable) << "a new scene, a new button";
}

}  // namespace

namespace {

TEST(OverlayEsc, ClosesThePanelOnTopOneAtATimeAndNeverQuitsWhileOneIsOpen) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 10, "key": "Escape", "action": "tap"},
                              {"frame": 20, "key": "Escape", "action": "tap"},
                              {"frame": 30, "key": "Escape", "action": "tap"}]})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  LevelMap* map = engine::FindObjectOfType<LevelMap>();
  ASSERT_NE(map, nullptr);
  map->Open();
  ASSERT_NE(map->_shop, nullptr);
  map->_shop->Open();
  run.RunFrames(9);  // past the first Esc
  EXPECT_FALSE(map->_shop->isOpen());
  EXPECT_TRUE(map->isOpen());
  EXPECT_FALSE(engine::Application::isQuitRequested());
  run.RunFrames(10);  // the second
  EXPECT_FALSE(map->isOpen());
  EXPECT_FALSE(engine::Application::isQuitRequested());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  run.RunFrames(10);  // with no panel open Esc quits, as before
  EXPECT_TRUE(engine::Application::isQuitRequested());
}

}  // namespace
