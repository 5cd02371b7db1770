/*
 * Checks a label that shows the current phase of the level, and the two methods that fake a win or
 * a loss. The label reacts to signals on the bus, while OnWin and OnFail send a finish record
 * there, which the HUD's finish handler turns into a payment and a view. Load opens the scene and
 * fills hud, so it comes before any check of the wallet or the views.
 */
#include "template/ui/example.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/template/ui/ui_test_scene.h"

namespace {

using ui_test::HudFixture;

class ExampleLabel : public HudFixture {
 protected:
  Example* Load() {
    ui_test::UseHudScenes(2, [](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler*) {
      engine::GameObject* label = ui_test::MakeBox(s, "Status", canvas, {0, 0, 300, 60})->gameObject();
      auto* text = label->AddComponent<engine::Text>();
      text->SetText("Ready");
      label->AddComponent<Example>()->_text = text;
    });
    hud = Open(1);
    return engine::FindObjectOfType<Example>();
  }
  ui_test::Hud hud;
};

TEST_F(ExampleLabel, FollowsTheLevelPhase) {
  Example* ex = Load();
  EXPECT_EQ(ex->_text->GetText(), "Ready");
  // The label changes during Fire itself, with no frame run in between.
  Bus().Fire(StartMenu::OnStartLevel{});
  EXPECT_EQ(ex->_text->GetText(), "Game Loop");
  Bus().Fire(FinishLevelHandler::FinishSignal{false, 50, true});
  EXPECT_EQ(ex->_text->GetText(), "Lose");
}

TEST_F(ExampleLabel, FakeWinPaysTwentyThroughTheFinishScreen) {
  Example* ex = Load();
  ex->OnWin();
  EXPECT_EQ(ex->_text->GetText(), "Win");
  EXPECT_EQ(hud.money->PlayerMoney(), 20);
  EXPECT_TRUE(hud.win->_view->activeSelf());
  EXPECT_TRUE(hud.win->_earn->activeSelf());
}

TEST_F(ExampleLabel, FakeLossShowsTheLoseViewWithoutRewardAndKeepsTheBalance) {
  // Stored before the scene opens, so that the wallet starts at 70 and a wrongly paid loss would
  // read 90.
  engine::Prefs::SetInt("PlayerMoney", 70);
  Example* ex = Load();
  ex->OnFail();
  EXPECT_EQ(ex->_text->GetText(), "Lose");
  EXPECT_EQ(hud.money->PlayerMoney(), 70);
  EXPECT_TRUE(hud.lose->_view->activeSelf());
  EXPECT_FALSE(hud.lose->_earn->activeSelf());
}

// What the fake outcomes send: twenty points each, shown only for the win.
TEST_F(ExampleLabel, FakeOutcomesSendTwentyPointsShownOnlyForTheWin) {
  Example* ex = Load();
  std::vector<FinishLevelHandler::FinishSignal> sent;
  // The list is captured by reference and collects the records in the order sent, so sent[0] is
  // the win and sent[1] the loss.
  Bus().Sub<FinishLevelHandler::FinishSignal>(ex, [&sent](FinishLevelHandler::FinishSignal s) { sent.push_back(s); });
  ex->OnWin();
  ex->OnFail();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].IsWin);
  EXPECT_EQ(sent[0].AmountOfPoints, 20);
  EXPECT_TRUE(sent[0].ShowPoints);
  EXPECT_FALSE(sent[1].IsWin);
  EXPECT_EQ(sent[1].AmountOfPoints, 20);
  EXPECT_FALSE(sent[1].ShowPoints);
}

}  // namespace
