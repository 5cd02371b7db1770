// The level's outcome: a decided level keeps its restart button locked (a tap during the win
// close-up keeps the win and the reward), each loss names its cause on the lose view, and the lose
// view's TRY AGAIN reopens the level that is open.

#include "project/level/level_outcome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/lock_when_decided.h"
#include "project/managers/canon_manager.h"
#include "template/di/mono_di.h"
#include "template/monetization/money_system.h"
#include "template/ui/finish_view.h"
#include "tests/support/content_scene.h"
#include "tests/support/level_run.h"

using level_run::LevelRun;

namespace {

// A scripted input file with one more tap at (x, y) on `frame` (the 540 x 960 screen, y up).
std::string WithTap(const std::string& relativePath, int frame, float x, float y) {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/" + relativePath);
  nlohmann::json doc = nlohmann::json::parse(in);
  doc["events"].push_back({{"frame", frame}, {"pointer", "tap"}, {"x", x}, {"y", y}});
  return doc.dump();
}

// The HUD's restart button, centred at (426, 910) on the 540 x 960 screen.
constexpr float kRestartX = 426, kRestartY = 910;

int LoadsOf(const LevelRun& run) { return run.Count("loaded scene \"level1\""); }

engine::GameObject* RestartButton() { return content_scene::Find("RestartButton"); }

// Level 1 reaches the finish platform at frame 289 or so; the win view follows 5 s later (589).
struct TapCase {
  const char* name;
  int tapFrame;
  bool restarts;  // the tap reloads the level
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class RestartTap : public testing::TestWithParam<TapCase> {};

TEST_P(RestartTap, ReloadsOnlyWhileTheLevelIsUndecided) {
  const TapCase& c = GetParam();
  LevelRun run;
  run.SetInput(WithTap("tests/data/levels/level1_win.json", c.tapFrame, kRestartX, kRestartY));
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(c.tapFrame + 5);
  if (c.restarts) {
    EXPECT_EQ(LoadsOf(run), 2) << "the tap on the undecided level restarts it";
    return;
  }
  ASSERT_GT(run.FrameOf("FinishPlat"), 0);
  ASSERT_LT(run.FrameOf("FinishPlat"), c.tapFrame) << "the tap falls in the win close-up";
  EXPECT_EQ(LoadsOf(run), 1);
  auto* lock = RestartButton()->GetComponent<LockWhenDecided>();
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(lock->locked());
  EXPECT_FALSE(RestartButton()->GetComponent<engine::Button>()->interactable);
  EXPECT_LT(RestartButton()->GetComponent<engine::Graphic>()->color.a, 0.3f) << "the locked button looks it";
  run.RunFrames(360);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_TRUE(run.finishes()[0].IsWin);
  EXPECT_GT(run.FrameOf("UI: the win view appears"), c.tapFrame) << "the tap came before the win view";
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", 0), 200) << "the reward is paid";
  EXPECT_EQ(LoadsOf(run), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, RestartTap,
                         testing::Values(TapCase{"DuringTheFirstFlight", 60, true},
                                         TapCase{"InTheWinCloseUp", 360, false},
                                         TapCase{"JustBeforeTheWinView", 570, false}),
                         [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// Each loss, announced, names its cause on the lose view and locks the restart button.
struct CauseCase {
  const char* name;
  const char* contact;  // the tag touched, or nullptr: the ledge shot that no cannon catches
  LossCause cause;
  const char* line;
};
void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

class LoseViewCause : public testing::TestWithParam<CauseCase> {};

TEST_P(LoseViewCause, NamesTheCause) {
  const CauseCase& c = GetParam();
  LevelRun run;
  if (c.contact == nullptr) run.SetInputFile("tests/data/levels/level1_ledge.json");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  if (c.contact != nullptr) {
    auto* projectile = engine::FindObjectOfType<ProjectileController>();
    projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
    run.RunFrames(1);
    projectile->GetComponent<CollisionController>()->OnContact(c.contact);
  }
  run.RunFrames(500);
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_FALSE(run.finishes()[0].IsWin);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, 50) << "the finish record is unchanged";
  auto* outcome = engine::FindObjectOfType<LevelOutcome>();
  ASSERT_NE(outcome, nullptr);
  EXPECT_TRUE(outcome->decided());
  EXPECT_EQ(outcome->lossCause(), c.cause);
  engine::GameObject* message = content_scene::Find("Message");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->activeInHierarchy()) << "the lose view shows";
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, c.line);
  EXPECT_EQ(LevelOutcome::CauseText(c.cause), c.line);
  EXPECT_TRUE(RestartButton()->GetComponent<LockWhenDecided>()->locked());
  EXPECT_EQ(run.Count(c.contact == nullptr ? "Lose" : "laval"), 1) << "the log lines stay";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoseViewCause,
    testing::Values(CauseCase{"Lava", "Lava", LossCause::Lava, "Fell into the lava"},
                    CauseCase{"Border", "LevelBorder", LossCause::OutOfBounds, "Flew out of bounds"},
                    CauseCase{"Missed", nullptr, LossCause::Missed, "Missed the cannon"}),
    [](const testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

TEST(LoseView, ALossWithoutACauseKeepsTheScenesLine) {
  LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  MonoDI::Instance()->signalBus()->Fire(FinishLevelHandler::FinishSignal{false, 20, false});
  EXPECT_EQ(content_scene::Find("Message")->GetComponent<engine::Text>()->text, "Don't give up!");
}

// TRY AGAIN reopens the level that was lost, not the one the stored pointer names, and leaves the
// pointer as it is: past the last level (the pointer names no level; it stays unclamped) and on a
// replay from the level map (level 2 lost while level 10 is stored).
struct TryAgainCase {
  const char* name;
  int stored;  // -1: one past the last level
  int lost;
};

class TryAgain : public ::testing::TestWithParam<TryAgainCase> {};

TEST_P(TryAgain, ReopensTheLevelThatWasLost) {
  LevelRun run;
  const int stored = GetParam().stored < 0 ? engine::SceneManager::sceneCountInBuildSettings() : GetParam().stored;
  engine::Prefs::SetInt("CurrentScene", stored);
  ASSERT_TRUE(run.LoadLevel(GetParam().lost));
  run.RunFrames(2);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  run.RunFrames(1);
  projectile->GetComponent<CollisionController>()->OnContact("Lava");
  run.RunFrames(130);
  ASSERT_EQ(run.finishes().size(), 1u);
  engine::GameObject* button = content_scene::Find("TryAgainButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->activeInHierarchy());
  ASSERT_TRUE(button->GetComponent<engine::Button>()->Press());
  run.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), GetParam().lost);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentScene", 0), stored) << "the stored pointer is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, TryAgain,
                         ::testing::Values(TryAgainCase{"AfterTheLastLevel", -1, 5},
                                           TryAgainCase{"OnAReplayFromTheMap", 10, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
