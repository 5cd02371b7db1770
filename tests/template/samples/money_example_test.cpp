// The money sample (content/samples/money.json): the label follows the wallet, the spend button
// works only with at least 20, and the buttons' wiring reaches MoneyExample.

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "template/monetization/money_system.h"
#include "tests/support/content_scene.h"

namespace {

TEST(MoneySample, SpendingIsRefusedWhenShortAndAllowedAfterEarning) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": []})");
  // The balance is one short of the price and is stored before the scene loads, so the wallet
  // starts from 19.
  engine::Prefs::SetInt("PlayerMoney", 19);
  ASSERT_TRUE(content_scene::Load("content/samples/money.json"));
  run.RunFrames(120);

  engine::GameObject* label = content_scene::Find("MoneyText");
  engine::GameObject* inc = content_scene::Find("Increment");
  engine::GameObject* dec = content_scene::Find("Decrement");
  ASSERT_TRUE(label && inc && dec);
  auto* text = label->GetComponent<engine::Text>();
  auto* plus = inc->GetComponent<engine::Button>();
  auto* minus = dec->GetComponent<engine::Button>();
  EXPECT_EQ(text->GetText(), "19");
  EXPECT_FALSE(minus->interactable);

  // Press() reports false on a non-interactable button; the extra frame gives a wrongly delivered
  // click time to reach the store.
  EXPECT_FALSE(minus->Press());
  run.RunFrames(1);
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 19);

  // One press earns 10, so 19 becomes 29 and spending unlocks; spending 20 then leaves 9 and locks
  // it again.
  EXPECT_TRUE(plus->Press());
  run.RunFrames(1);
  EXPECT_EQ(text->GetText(), "29");
  EXPECT_TRUE(minus->interactable);

  EXPECT_TRUE(minus->Press());
  run.RunFrames(1);
  EXPECT_EQ(text->GetText(), "9");
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 9);
  EXPECT_FALSE(minus->interactable);
  // The streamed front() is evaluated only when the expectation fails, that is, when the list has
  // an element.
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
