// The win view's balance line counts up from the starting balance to the new one, step by step,
// while the HUD's balance pill keeps the number it showed when the level started.

#include "template/ui/balance_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/ui/text.h"
#include "tests/support/level_run.h"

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
