// The win view's balance line counts up from the starting balance to the new one, step by step,
// while the HUD's balance pill keeps the number it showed when the level started.

#include "template/ui/balance_counter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/ui/text.h"
#include "tests/support/level_run.h"
#include "tests/support/loopback_audio.h"
#include "tests/template/ui/ui_test_scene.h"

namespace {

int Shown(const engine::Text& t) { return std::stoi(t.GetText().substr(1)); }

TEST(BalanceCounter, TheWinViewCountsFromTheOldBalanceToTheNewOne) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("PlayerMoney", 1250);
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  auto* counter = engine::FindObjectOfType<BalanceCounter>(true);
  ASSERT_NE(counter, nullptr);
  engine::Text* line = counter->_text.get();
  engine::Text* pill = engine::GameObject::Find("MoneyText")->GetComponent<engine::Text>();
  while (run.finishes().empty() && engine::Time::frameCount() < 900) run.RunFrames(1);
  ASSERT_EQ(run.finishes().size(), 1u);
  std::vector<int> shown;
  for (int f = 0; f < 60; ++f) {
    shown.push_back(Shown(*line));
    run.RunFrames(1);
  }
  EXPECT_EQ(shown.front(), 1250) << "counts from the balance the level started with";
  EXPECT_EQ(shown.back(), 1450);
  int distinct = 1;
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], shown[i - 1]) << "never counts down";
    distinct += shown[i] != shown[i - 1] ? 1 : 0;
  }
  EXPECT_GT(distinct, 20) << "it counts, rather than jumping to the end";
  EXPECT_EQ(pill->GetText(), "1250") << "the HUD pill keeps the balance of the level's start";
}

}  // namespace

// ---- The counter's rules, on a small scene ------------------------------------------------------

namespace {

// A balance line on the screen canvas, with a tick sound, in a level-like scene whose wallet
// starts at `start`; audio renders into a loopback so the ticks can be counted.
class BalanceLine : public ui_test::HudFixture {
 protected:
  // Opens the level with `start` in the wallet; the line notes it at the scene's start.
  void Load(int start, int frames) {
    engine::Prefs::SetInt("PlayerMoney", start);
    ui_test::UseHudScenes(2, [frames](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler*) {
      engine::GameObject* line = ui_test::MakeBox(s, "Balance", canvas, {100, 300, 340, 80})->gameObject();
      auto* counter = line->AddComponent<BalanceCounter>();
      counter->_text = line->AddComponent<engine::Text>();
      counter->_frames = frames;
      engine::GameObject* tick = test_support::MakeObject(s, "Tick");
      counter->_stepSound = tick->AddComponent<engine::AudioSource>();
      counter->_stepSound->clip = "content/audio/count_tick.ogg";
    });
    hud = Open(1);
    counter = engine::FindObjectOfType<BalanceCounter>();
    ASSERT_NE(counter, nullptr);
  }
  // The view holding the line is shown again: the count starts.
  void Show() {
    counter->gameObject()->SetActive(false);
    counter->gameObject()->SetActive(true);
  }
  std::string Shown() const { return counter->_text->GetText(); }

  test_support::LoopbackAudio audio;
  ui_test::Hud hud;
  BalanceCounter* counter = nullptr;
};

TEST_F(BalanceLine, ShowsTheStartingBalanceUntilTheViewIsShown) {
  Load(1250, 40);
  EXPECT_EQ(counter->From(), 1250);
  EXPECT_EQ(Shown(), "$1250");
  hud.money->Add(200);
  engine::Engine::RunFrames(3);
  EXPECT_EQ(Shown(), "$1250") << "the count waits for its view";
  EXPECT_EQ(counter->Counter(), nullptr);
}

struct CountCase {
  const char* name;
  int from, to, frames;
  std::vector<std::string> firstShown;  // the label after each of the first steps
  int steps;                             // steps until the new balance is shown
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class BalanceCount : public BalanceLine, public ::testing::WithParamInterface<CountCase> {};

// About `_frames` steps of equal size, at least 1 each, from the old balance to the new one.
TEST_P(BalanceCount, StepsFromTheOldBalanceToTheNewOne) {
  const CountCase& c = GetParam();
  Load(c.from, c.frames);
  hud.money->SetPlayerMoney(c.to);
  Show();
  ASSERT_NE(counter->Counter(), nullptr);
  EXPECT_EQ(Shown(), "$" + std::to_string(c.from));
  std::vector<std::string> shown;
  int steps = 0;
  while (Shown() != "$" + std::to_string(c.to) && steps < 1000) {
    counter->Update();
    ++steps;
    if (shown.size() < c.firstShown.size()) shown.push_back(Shown());
  }
  EXPECT_EQ(shown, c.firstShown);
  EXPECT_EQ(steps, c.steps);
  counter->Update();
  EXPECT_EQ(Shown(), "$" + std::to_string(c.to)) << "never past the new balance";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceCount,
    ::testing::Values(CountCase{"AWinOfTwoHundredInFortyFrames", 1000, 1200, 40, {"$1005", "$1010"}, 40},
                      CountCase{"ASmallWinCountsByOne", 1000, 1030, 40, {"$1001", "$1002"}, 30},
                      CountCase{"OneFrameIsOneStep", 1000, 1200, 1, {"$1200"}, 1},
                      CountCase{"NoFramesIsOneStep", 1000, 1200, 0, {"$1200"}, 1},
                      CountCase{"ALowerBalanceCountsDown", 1200, 1000, 40, {"$1195", "$1190"}, 40}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The tick plays on every third step and on the last one: 20 a second at 60 frames per second.
TEST_F(BalanceLine, TicksOnEveryThirdStepAndOnTheLast) {
  Load(1000, 40);
  hud.money->Add(200);
  Show();
  std::vector<int> voices;
  for (int step = 1; step <= 40; ++step) {
    counter->Update();
    if (step <= 6) voices.push_back(engine::Audio::voicesInUse());
  }
  EXPECT_EQ(voices, (std::vector<int>{0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(engine::Audio::voicesInUse(), 14) << "13 thirds of 40 steps and the last";
}

// A line with no wallet in its scene shows $0 and never counts.
TEST(BalanceCounterAlone, WithoutAWalletShowsZeroAndDoesNotCount) {
  engine::Engine::Reset();
  engine::GameObject* line = engine::GameObject::Create("Balance");
  auto* counter = line->AddComponent<BalanceCounter>();
  counter->_text = line->AddComponent<engine::Text>();
  counter->_text->SetText("scene text");
  counter->OnSyncStart();
  EXPECT_EQ(counter->_text->GetText(), "$0");
  counter->OnEnable();
  counter->Update();
  EXPECT_EQ(counter->Counter(), nullptr);
  EXPECT_EQ(counter->_text->GetText(), "$0");
  engine::Engine::Reset();
}

}  // namespace
