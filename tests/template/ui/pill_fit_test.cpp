// The HUD's money and coin pills fit any count: wider for longer numbers, smaller text past the
// widest pill, the text always inside and always the plain number.

#include "template/ui/pill_fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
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
