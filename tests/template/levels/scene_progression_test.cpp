/*
 * Runs SceneProgression in small scene builds made by code and checks what it does with a win, a
 * replay, a first run or a delayed announcement. A test installs a build with UseBuild, opens one
 * scene through Open, which also runs its first frame, and then calls one operation. Loads are
 * only requested, so most tests read the pending build index and the stored CurrentScene and
 * TotalFinishedScenes before another frame can swap the scene. Announcements are routines that
 * need frames to pass, and FinishListener collects the signals they fire on the scene's bus. The
 * last test stands apart and checks how the DataHandler descriptor is linked.
 */
#include "template/levels/scene_progression.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "project/handler/data_handler.h"
#include "template/analytics/analytics_handler.h"
#include "template/analytics/analytics_sink.h"
#include "template/di/mono_di.h"
#include "template/levels/restart_ui.h"
#include "template/ui/finish_level_handler.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

// Receives the finish announcements of its scene.
class FinishListener : public InjectedMono {
 public:
  // Kept in order of arrival, repeats included, so the tests can tell one announcement from two.
  std::vector<FinishLevelHandler::FinishSignal> received;
  // Open runs a frame before handing control to the test, so the listener is already subscribed
  // when an announcement fires.
  void OnSyncStart() override { _signalBus->Sub<&FinishListener::OnFinish>(this); }
  void OnFinish(FinishLevelHandler::FinishSignal s) { received.push_back(s); }
};

}  // namespace

ENGINE_REGISTER(FinishListener, InjectedMono);

namespace {

using test_support::MakeObject;

// A build of `count` scenes, each with a system root (container, progression, analytics) and a
// finish listener.
void UseBuild(int count) {
  std::vector<test_support::SceneBuilder> builders;
  for (int i = 0; i < count; ++i) {
    // Every index gets the same content, so index 0 differs from a level only by its number.
    // System is created before Listener and Awakes follow creation order, so the container wakes
    // before the component that needs its bus.
    builders.push_back([](engine::Scene& s) {
      engine::GameObject* root = MakeObject(s, "System");
      root->AddComponent<MonoDI>();
      root->AddComponent<SceneProgression>();
      root->AddComponent<AnalyticsHandler>();
      MakeObject(s, "Listener")->AddComponent<FinishListener>();
    });
  }
  test_support::UseScenes(std::move(builders));
}

class ProgressionFixture : public test_support::EngineTest {
 protected:
  // Opens build index `index` and runs its first frame (start calls, level start report).
  SceneProgression* Open(int index) {
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a pointer. The pointer handed back belongs to this scene
    // and must not be used after another scene has replaced it.
    EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate(index));
    engine::Engine::RunFrame();
    return engine::FindObjectOfType<SceneProgression>();
  }

  std::vector<nlohmann::json> AnalyticsLines() const {
    std::vector<nlohmann::json> out;
    // A missing file reads as no lines, which is how a test sees that nothing was reported. A
    // malformed line makes parse throw, which fails the test.
    for (const std::string& line : test_support::ReadLines(AnalyticsSink::FilePath())) {
      out.push_back(nlohmann::json::parse(line));
    }
    return out;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so both engine resets run
  // while the temporary directory exists. Each test starts with empty preferences, without which
  // the progress stored by one test would steer the next.
  test_support::ScopedDataDirectory dir;
};

// ---- The progression arithmetic -----------------------------------------------------------------

enum class Op { Next, NextRandom, Reload, FromFirst };

struct ProgressionCase {
  const char* name;
  int sceneCount;
  int active;                   // build index open when the operation runs
  std::optional<int> stored;    // "CurrentScene" before; nullopt: absent
  Op op;
  int loadMin, loadMax;         // the index loaded lies in [loadMin, loadMax]
  int currentAfter;             // "CurrentScene" afterwards
  // The counter reads 1 while its key is absent, so one win gives 2, and a replay or first run
  // leaves 1.
  int totalAfter;               // "TotalFinishedScenes" afterwards
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the struct's raw bytes.
void PrintTo(const ProgressionCase& c, std::ostream* os) { *os << c.name; }

class ProgressionTable : public ProgressionFixture, public ::testing::WithParamInterface<ProgressionCase> {};

TEST_P(ProgressionTable, LoadsAndStores) {
  const ProgressionCase& c = GetParam();
  UseBuild(c.sceneCount);
  SceneProgression* progression = Open(c.active);
  ASSERT_NE(progression, nullptr);
  // Stored after Open, so the operation is the first step to act on it.
  if (c.stored) progression->SetCurrentScene(*c.stored);
  switch (c.op) {
    case Op::Next: progression->LoadNextScene(false); break;
    case Op::NextRandom: progression->LoadNextScene(true); break;
    case Op::Reload: progression->ReloadScene(); break;
    case Op::FromFirst: progression->LoadNextSceneFromFirstScene(); break;
  }
  // No frame runs after the operation, so the load is still pending and the progression object is
  // still alive for the reads below.
  const int loaded = engine::SceneManager::pendingBuildIndex();
  EXPECT_GE(loaded, c.loadMin);
  EXPECT_LE(loaded, c.loadMax);
  EXPECT_EQ(progression->CurrentScene(), c.currentAfter);
  EXPECT_EQ(progression->TotalFinishedScenes(), c.totalAfter);
}

// Levels are 1 to sceneCount - 1. With 5 scenes, winning level 4 with 4 stored moves the pointer
// to 5, one past the end: without random the load is held at 4, with random it may be 1 to 4. A
// replay writes the corrected value back, so a stored 5 becomes 4 and -3 becomes 1. A win leaves a
// pointer past the end alone, even INT_MAX, where adding one would overflow. A win on level 2 with
// -1 stored counts from the open level and gives 3.
INSTANTIATE_TEST_SUITE_P(
    SceneProgression, ProgressionTable,
    ::testing::Values(
        ProgressionCase{"FirstRunOpensLevelOne", 5, 0, std::nullopt, Op::FromFirst, 1, 1, 1, 1},
        ProgressionCase{"WithOneLevelAWinOpensItAgain", 2, 1, std::nullopt, Op::Next, 1, 1, 2, 2},
        ProgressionCase{"WithOneLevelAReplayOpensIt", 2, 1, std::nullopt, Op::Reload, 1, 1, 1, 1},
        ProgressionCase{"WinningLevelOneOpensLevelTwo", 5, 1, std::nullopt, Op::NextRandom, 2, 2, 2, 2},
        ProgressionCase{"WinningTheLastLevelWithRandomOpensAnyLevel", 5, 4, 4, Op::NextRandom, 1, 4, 5, 2},
        ProgressionCase{"WinningTheLastLevelWithoutRandomOpensItAgain", 5, 4, 4, Op::Next, 4, 4, 5, 2},
        ProgressionCase{"PastTheEndWinKeepsThePointer", 5, 2, 5, Op::Next, 4, 4, 5, 2},
        ProgressionCase{"PastTheEndReplayClampsToTheLastLevel", 5, 2, 5, Op::Reload, 4, 4, 4, 1},
        ProgressionCase{"WinningAnEarlierLevelOpensTheStoredOne", 5, 1, 4, Op::Next, 4, 4, 4, 2},
        ProgressionCase{"FirstSceneWithStoredZeroOpensLevelOne", 5, 0, 0, Op::FromFirst, 1, 1, 1, 1},
        ProgressionCase{"FirstSceneWithStoredNegativeOpensLevelOne", 5, 0, -7, Op::FromFirst, 1, 1, 1, 1},
        ProgressionCase{"FirstSceneWithStoredTooLargeOpensTheLastLevel", 5, 0, 9, Op::FromFirst, 4, 4, 4, 1},
        ProgressionCase{"ReplayWithStoredZeroOpensLevelOne", 5, 2, 0, Op::Reload, 1, 1, 1, 1},
        ProgressionCase{"ReplayWithStoredNegativeOpensLevelOne", 5, 2, -3, Op::Reload, 1, 1, 1, 1},
        ProgressionCase{"ReplayWithStoredTooLargeOpensTheLastLevel", 5, 2, INT_MAX, Op::Reload, 4, 4, 4, 1},
        ProgressionCase{"WinWithStoredNegativeOpensTheFollowingLevel", 5, 2, -1, Op::Next, 3, 3, 3, 2},
        ProgressionCase{"WinWithStoredTooLargeOpensTheLastLevel", 5, 2, INT_MAX, Op::Next, 4, 4, INT_MAX, 2}),
    [](const ::testing::TestParamInfo<ProgressionCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressionFixture, LevelCounterSaturatesInsteadOfOverflowing) {
  UseBuild(3);
  SceneProgression* progression = Open(1);
  // Adding one here would be signed overflow, which is undefined in C++, so the win has to leave
  // the counter as it is.
  progression->SetTotalFinishedScenes(INT_MAX);
  progression->LoadNextScene(true);
  EXPECT_EQ(progression->TotalFinishedScenes(), INT_MAX);
}

// Past the end every win draws from all levels, 1 to count - 1: the first level and the one just
// won included, never the first scene.
TEST_F(ProgressionFixture, WinsPastTheEndDrawEveryLevelButNeverTheFirstScene) {
  // Four scenes give levels 1 to 3, so the stored 4 below is already past the end.
  UseBuild(4);
  SceneProgression* progression = Open(3);
  progression->SetCurrentScene(4);
  // The fixed seed makes the draws the same on each run. Even for an unlucky seed, 60 even draws
  // from three levels miss one of them with a chance of about 3 x (2/3)^60, far below one in a
  // billion.
  engine::Random::InitState(11);
  std::set<int> loaded;
  for (int i = 0; i < 60; ++i) {
    // No frame runs inside the loop, so each call only puts a new request in place of the last and
    // the same progression object serves all 60 wins.
    progression->LoadNextScene(true);
    loaded.insert(engine::SceneManager::pendingBuildIndex());
  }
  EXPECT_EQ(loaded, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(progression->CurrentScene(), 4) << "the pointer stays past the end";
}

TEST_F(ProgressionFixture, BuildWithoutLevelsLoadsNothingAndSaysWhy) {
  engine::LogCapture log;
  // The only scene is index 0, which is not a level. Both calls below must refuse, hence two
  // errors and no pending load.
  UseBuild(1);
  SceneProgression* progression = Open(0);
  progression->ReloadScene();
  progression->LoadNextScene(true);
  EXPECT_FALSE(engine::SceneManager::isLoadPending());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "it needs the first scene and at least one level"), 2);
}

TEST_F(ProgressionFixture, RestartKeepsTheRandomLevelThatIsOpen) {
  UseBuild(5);
  Open(2);
  // The pointer is past the end while level 2 is open, as after a random draw. ReloadScene would
  // open level 4 and store 4 here, but RestartUI must reopen 2 and leave the 5 alone.
  engine::Prefs::SetInt("CurrentScene", 5);
  engine::GameObject::Create("Restart")->AddComponent<RestartUI>()->RestartScene();
  EXPECT_EQ(engine::SceneManager::pendingBuildIndex(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentScene", 1), 5);
}

// ---- Reports ------------------------------------------------------------------------------------

TEST_F(ProgressionFixture, LevelStartAndFinishAreWrittenToTheAnalyticsFile) {
  UseBuild(5);
  Open(1);
  engine::FindObjectOfType<SceneProgression>()->LoadNextScene(true);
  engine::Engine::RunFrames(2);  // the load at the end of the frame, then the new level's first frame
  std::vector<nlohmann::json> lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "level_started");
  EXPECT_EQ(lines[0]["level"], 1);
  // The finish names the level just won, 1, although the same call has already moved CurrentScene
  // on to 2.
  EXPECT_EQ(lines[1]["event"], "level_complete");
  EXPECT_EQ(lines[1]["level"], 1);
  EXPECT_EQ(lines[2]["event"], "level_started");
  EXPECT_EQ(lines[2]["level"], 2);
  for (const nlohmann::json& line : lines) {
    EXPECT_FALSE(line.contains("score"));
    EXPECT_TRUE(line["timestamp"].is_string());
  }
}

TEST_F(ProgressionFixture, FirstSceneReportsNothingAndALossChangesNoKey) {
  UseBuild(3);
  SceneProgression* progression = Open(0);
  EXPECT_TRUE(AnalyticsLines().empty());
  // The delay is 6 frames of 1/60 s, so 10 frames take the routine past its announcement. Neither
  // opening the first scene nor announcing a loss may create a key, not even with its default
  // value.
  progression->StartRoutine(progression->ReloadSceneAfterSomeTime(0.1f));
  engine::Engine::RunFrames(10);
  EXPECT_FALSE(engine::Prefs::HasKey("CurrentScene"));
  EXPECT_FALSE(engine::Prefs::HasKey("TotalFinishedScenes"));
}

// ---- Announcements ------------------------------------------------------------------------------

TEST_F(ProgressionFixture, LossAnnouncementFiresOnceAfterItsDelay) {
  UseBuild(3);
  SceneProgression* progression = Open(1);
  auto* listener = engine::FindObjectOfType<FinishListener>();
  // Any component that can run routines would do. The routine belongs to this caller and not to
  // the progression that made it.
  auto* caller = engine::GameObject::Create("Caller")->AddComponent<AnalyticsHandler>();
  caller->StartRoutine(progression->ReloadSceneAfterSomeTime(2.0f));
  engine::Engine::RunFrames(110);  // 1.83 s
  EXPECT_TRUE(listener->received.empty());
  // The delay of 2 s is 120 frames. The checks at 110 and 130 leave ten frames on either side, so
  // rounding in the summed frame times cannot flip them.
  engine::Engine::RunFrames(20);
  ASSERT_EQ(listener->received.size(), 1u);
  EXPECT_FALSE(listener->received[0].IsWin);
  EXPECT_EQ(listener->received[0].AmountOfPoints, 50);
  EXPECT_TRUE(listener->received[0].ShowPoints);
  engine::Engine::RunFrames(200);
  EXPECT_EQ(listener->received.size(), 1u);
  EXPECT_FALSE(engine::SceneManager::isLoadPending()) << "the announcement never loads a scene";
}

TEST_F(ProgressionFixture, WinAnnouncementFiresItsRecordAndStoppingTheOwnerCancelsIt) {
  UseBuild(3);
  SceneProgression* progression = Open(1);
  auto* listener = engine::FindObjectOfType<FinishListener>();
  auto* winner = engine::GameObject::Create("Winner")->AddComponent<AnalyticsHandler>();
  auto* loser = engine::GameObject::Create("Loser")->AddComponent<AnalyticsHandler>();
  winner->StartRoutine(progression->LoadNexSceneAfterSomeTime(false, 0.5f));
  loser->StartRoutine(progression->ReloadSceneAfterSomeTime(0.5f));
  // Both routines would fire after 30 frames. The loser's is stopped before a frame runs, so the
  // single record must be the winner's, which IsWin confirms.
  loser->StopAllRoutines();
  engine::Engine::RunFrames(60);
  ASSERT_EQ(listener->received.size(), 1u);
  EXPECT_TRUE(listener->received[0].IsWin);
  EXPECT_EQ(listener->received[0].AmountOfPoints, 200);
  EXPECT_TRUE(listener->received[0].ShowPoints);
}

}  // namespace

// The effects holder is the game's type: linked with the game, its own descriptor replaces the
// template's weak stand-in (which accepts no object), so `_dataHandler` is injected as before.
TEST(SceneProgressionLink, TheGamesDataHandlerDescriptorReplacesTheStandIn) {
  // There is no fixture here, so the test resets the engine itself at both ends.
  engine::Engine::Reset();
  engine::LogCapture log;  // the holder's scene has no container, which is logged
  const engine::TypeDesc& desc = engine::TypeOf<engine::Ref<DataHandler>>();
  EXPECT_EQ(desc.target, std::type_index(typeid(DataHandler)));
  engine::Scene* scene = engine::SceneManager::CreateScene("link", true);
  auto* holder = engine::GameObject::Create("Holder", scene)->AddComponent<DataHandler>();
  EXPECT_TRUE(desc.accepts(holder));
  const engine::ClassInfo* info = engine::Registry::Find("SceneProgression");
  ASSERT_NE(info, nullptr);
  // Counts the fields of that name whose type is this very descriptor, compared by address. A
  // missing field, or one bound to another descriptor, would leave the count at 0.
  int seen = 0;
  for (const engine::FieldInfo* f : info->AllFields())
    if (f->name == "_dataHandler") seen += f->type == &desc ? 1 : 0;
  EXPECT_EQ(seen, 1);
  engine::Engine::Reset();
}
