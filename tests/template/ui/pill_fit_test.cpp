// The HUD's money and coin pills fit any count: wider for longer numbers, smaller text past the
// widest pill, the text always inside and always the plain number.

#include "template/ui/pill_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

namespace {

struct Count {
  const char* name;
  int money;
  int coins;
};
void PrintTo(const Count& c, std::ostream* os) { *os << c.name; }

class HudPills : public testing::TestWithParam<Count> {};

TEST_P(HudPills, TheNumberFitsInsideItsPill) {
  level_run::LevelRun run;
  engine::Prefs::SetInt("PlayerMoney", GetParam().money);
  engine::Prefs::SetInt("Coins", GetParam().coins);
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  for (const char* name : {"MoneyPill", "CoinsPill"}) {
    engine::GameObject* pill = engine::GameObject::Find(name);
    ASSERT_NE(pill, nullptr) << name;
    auto* fit = pill->GetComponent<PillFit>();
    ASSERT_NE(fit, nullptr) << name;
    engine::Text* text = fit->_text.get();
    const std::string expected = std::to_string(std::string(name) == "MoneyPill" ? GetParam().money : GetParam().coins);
    EXPECT_EQ(text->GetText(), expected) << name << ": the label shows the plain number";
    const float width = pill->GetComponent<engine::RectTransform>()->sizeDelta.x;
    EXPECT_GE(width, fit->_minWidth) << name;
    EXPECT_LE(width, fit->_maxWidth) << name;
    const float textWidth = text->font()->MeasureWidth(text->GetText(), static_cast<float>(text->fontSize));
    EXPECT_LE(textWidth + fit->_padding, width + 0.5f) << name << " at font size " << text->fontSize;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HudPills,
                         testing::Values(Count{"Zero", 0, 0}, Count{"Hundreds", 950, 40},
                                         Count{"AMillion", 1000000, 123456}, Count{"TheLargest", INT_MAX, INT_MAX}),
                         [](const testing::TestParamInfo<Count>& i) { return std::string(i.param.name); });

}  // namespace

// ---- The fitting rule on one pill ---------------------------------------------------------------

namespace {

enum class Band { Narrowest, Between, Widest };

struct PillCase {
  const char* name;
  std::string text;
  int minFontSize;
  bool shrunk;  // drawn below the label's own size
  Band band;    // where the pill's width lands
};
void PrintTo(const PillCase& c, std::ostream* os) { *os << c.name; }

// A pill of the HUD's measures (padding 112, 200..300 wide) with a 40-unit label.
class Pill : public test_support::EngineTest {
 protected:
  void Make(const std::string& text, float authoredWidth = 250) {
    engine::GameObject* o = engine::GameObject::Create("Pill");
    rect = o->AddComponent<engine::RectTransform>();
    rect->sizeDelta = engine::Vector2(authoredWidth, 80);
    label = o->AddComponent<engine::Text>();
    label->fontSize = 40;
    label->SetText(text);
    fit = o->AddComponent<PillFit>();
    fit->_text = label;
    ASSERT_NE(label->font(), nullptr);
  }
  float Width() const { return rect->sizeDelta.x; }
  float TextWidth() const { return label->font()->MeasureWidth(label->GetText(), static_cast<float>(label->fontSize)); }

  engine::RectTransform* rect = nullptr;
  engine::Text* label = nullptr;
  PillFit* fit = nullptr;
};

class PillRule : public Pill, public ::testing::WithParamInterface<PillCase> {};

// The width is the padding plus the drawn text plus an 8-unit margin, within 200..300; text too
// wide for the widest pill is drawn smaller, not below the smallest size.
TEST_P(PillRule, WidthFollowsTheDrawnText) {
  const PillCase& c = GetParam();
  Make(c.text);
  fit->_minFontSize = c.minFontSize;
  engine::Engine::RunFrame();
  EXPECT_EQ(label->GetText(), c.text) << "the text itself is never changed";
  const float room = fit->_maxWidth - fit->_padding;
  if (c.shrunk) {
    EXPECT_LT(label->fontSize, 40);
    EXPECT_GE(label->fontSize, c.minFontSize);
    EXPECT_LE(TextWidth(), room) << "at " << label->fontSize;
  } else {
    EXPECT_EQ(label->fontSize, 40) << "a number that fits keeps the label's own size";
  }
  EXPECT_NEAR(Width(), std::clamp(fit->_padding + TextWidth() + 8.0f, 200.0f, 300.0f), 0.01f);
  if (c.band == Band::Between) {
    EXPECT_GT(Width(), 200);
    EXPECT_LT(Width(), 300);
  } else {
    EXPECT_FLOAT_EQ(Width(), c.band == Band::Narrowest ? 200.0f : 300.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PillRule,
    ::testing::Values(PillCase{"OneDigitIsTheNarrowestPill", "7", 16, false, Band::Narrowest},
                      PillCase{"EmptyIsTheNarrowestPill", "", 16, false, Band::Narrowest},
                      PillCase{"FiveDigitsWidenIt", "12345", 16, false, Band::Between},
                      PillCase{"TheLargestBalanceIsDrawnSmaller", "2147483647", 16, true, Band::Widest},
                      // So small a size that the drawn text leaves the widest pill partly empty.
                      PillCase{"AVeryLongTextNarrowsAgainAtItsSmallerSize", std::string(43, '1'), 1, true, Band::Between}),
    [](const ::testing::TestParamInfo<PillCase>& info) { return std::string(info.param.name); });

TEST_F(Pill, RefitsWhenTheNumberChangesAndGetsItsSizeBack) {
  Make("7");
  engine::Engine::RunFrame();
  ASSERT_FLOAT_EQ(Width(), 200);
  label->SetText("2147483647");
  engine::Engine::RunFrame();
  EXPECT_LT(label->fontSize, 40);
  EXPECT_FLOAT_EQ(Width(), 300);
  label->SetText("12345");
  engine::Engine::RunFrame();
  EXPECT_EQ(label->fontSize, 40) << "a shorter number is drawn at the label's own size again";
  EXPECT_GT(Width(), 200);
  EXPECT_LT(Width(), 300);
}

// Only a change of the text refits: a width or size set by other code (an animation, say) stays
// while the number stays.
TEST_F(Pill, AnUnchangedNumberLeavesThePillAsOthersSetIt) {
  Make("12345");
  engine::Engine::RunFrame();
  rect->sizeDelta.x = 280;
  label->fontSize = 30;
  engine::Engine::RunFrames(2);
  EXPECT_FLOAT_EQ(Width(), 280);
  EXPECT_EQ(label->fontSize, 30);
}

TEST_F(Pill, AnEmptyLabelAtTheStartStillSetsTheNarrowestWidth) {
  Make("", 260);
  engine::Engine::RunFrame();
  EXPECT_FLOAT_EQ(Width(), 200);
}

TEST_F(Pill, WithoutLabelOrRectangleNothingIsFittedAndNothingFails) {
  Make("12345", 260);
  fit->_text.Reset();
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  auto* loose = bare->AddComponent<PillFit>();
  loose->_text = label;
  engine::Engine::RunFrames(2);
  EXPECT_FLOAT_EQ(Width(), 260);
  EXPECT_EQ(label->fontSize, 40);
}

}  // namespace
