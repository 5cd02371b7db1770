/*
 * Checks the level and money labels of the HUD, which take their text from stored progress and
 * balance when a scene starts. The parameterized test stores a balance, opens the scene, wins some
 * levels and compares the texts in the scene then open. The others cover a win that does not reach
 * the money label until a later start, and labels that lack a text or a service.
 */
#include "template/ui/level_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/text.h"
#include "template/ui/money_text.h"
#include "tests/template/ui/ui_test_scene.h"

namespace {

using ui_test::HudFixture;

// Starting conditions and the two texts expected from them. The level number is one more than the
// wins, so three wins give 4, written "LEVEL 4" with the prefix and "4" without it.
struct LabelCase {
  const char* name;
  bool usePrefix;
  int wins;        // levels won before the scene opens
  int balance;
  const char* level;
  const char* money;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class HudLabels : public HudFixture, public ::testing::WithParamInterface<LabelCase> {};

// Both labels are written once, when the scene starts, from the store.
TEST_P(HudLabels, FilledAtSceneStart) {
  const LabelCase& c = GetParam();
  const bool prefix = c.usePrefix;
  ui_test::UseHudScenes(5, [prefix](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler*) {
    engine::GameObject* level = ui_test::MakeBox(s, "Level", canvas, {0, 900, 300, 60})->gameObject();
    // The Text goes in before the label component, and _text is not assigned here although the
    // checks read the label through it.
    level->AddComponent<engine::Text>();
    level->AddComponent<LevelText>()->_usePrefix = prefix;
    engine::GameObject* money = ui_test::MakeBox(s, "Money", canvas, {300, 900, 240, 60})->gameObject();
    money->AddComponent<engine::Text>();
    money->AddComponent<MoneyText>();
  });
  // Has to be stored before Open, because the label is filled at the start of the scene and does
  // not follow later changes.
  engine::Prefs::SetInt("PlayerMoney", c.balance);
  Open(1);
  for (int i = 0; i < c.wins; ++i) {
    // The handler is looked up again on every pass because the previous win replaced the scene it
    // belonged to. The two frames let the pending scene load and start. Five scenes leave room for
    // three wins from level 1, which end on the last level, 4.
    engine::FindObjectOfType<FinishLevelHandler>()->OnPressNext();
    engine::Engine::RunFrames(2);
  }
  EXPECT_EQ(engine::FindObjectOfType<LevelText>()->_text->GetText(), c.level);
  EXPECT_EQ(engine::FindObjectOfType<MoneyText>()->_text->GetText(), c.money);
}

INSTANTIATE_TEST_SUITE_P(Cases, HudLabels,
                         ::testing::Values(LabelCase{"FirstRunWithPrefix", true, 0, 0, "LEVEL 1", "0"},
                                           LabelCase{"ThreeWinsWithPrefix", true, 3, 1250, "LEVEL 4", "1250"},
                                           LabelCase{"FirstRunBare", false, 0, 0, "1", "0"},
                                           LabelCase{"ThreeWinsBare", false, 3, 1250, "4", "1250"}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST_F(HudFixture, MoneyLabelDoesNotFollowAWinInTheSameScene) {
  ui_test::UseHudScenes(3, [](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler*) {
    engine::GameObject* money = ui_test::MakeBox(s, "Money", canvas, {300, 900, 240, 60})->gameObject();
    money->AddComponent<engine::Text>();
    money->AddComponent<MoneyText>();
  });
  Open(1);
  Bus().Fire(FinishLevelHandler::FinishSignal{true, 200, true});
  // The label still shows the balance from the start of the scene, 0, after the win of 200.
  EXPECT_EQ(engine::FindObjectOfType<MoneyText>()->_text->GetText(), "0");
}

}  // namespace

namespace {

// Uses the bare engine fixture, so no HUD scene provides the services that the labels read.
class LabelsWithoutReferences : public test_support::EngineTest {};

// A label left without its text or its service is skipped, not a failure of the scene's start.
TEST_F(LabelsWithoutReferences, FillNothingAndDoNotFail) {
  engine::GameObject* o = engine::GameObject::Create("Labels");
  auto* level = o->AddComponent<LevelText>();
  auto* money = o->AddComponent<MoneyText>();
  EXPECT_NO_THROW(level->OnSyncStart());
  EXPECT_NO_THROW(money->OnSyncStart());
  // The first pair of calls had no text to write to. From here the text exists but the services do
  // not, and "kept" shows that nothing was written over it.
  auto* text = o->AddComponent<engine::Text>();
  level->_text = text;
  money->_text = text;
  text->SetText("kept");
  EXPECT_NO_THROW(level->OnSyncStart());
  EXPECT_NO_THROW(money->OnSyncStart());
  EXPECT_EQ(text->GetText(), "kept");
}

}  // namespace
