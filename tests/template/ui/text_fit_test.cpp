// Labels that fit their text: the level number stays clear of the money pill and the buttons at
// any number and on a 20:9 screen, and the win view's balance stays clear of its caption.

#include "template/ui/text_fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/di/mono_di.h"
#include "template/ui/finish_level_handler.h"
#include "tests/support/content_scene.h"
#include "tests/support/level_run.h"

namespace {

struct Fitting {
  const char* name;
  int width, height;  // screen pixels
  int level;          // the number on the level label
  int money;          // the balance before the win's 200
};
void PrintTo(const Fitting& c, std::ostream* os) { *os << c.name; }

engine::Rect ScreenRectOf(const char* name) {
  return content_scene::Find(name)->GetComponent<engine::RectTransform>()->screenRect();
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.y + b.height && b.y < a.y + a.height;
}
// The drawn width of a label's text, in screen pixels, against its own rectangle.
float TextWidthOver(engine::GameObject* label) {
  auto* text = label->GetComponent<engine::Text>();
  auto* rect = label->GetComponent<engine::RectTransform>();
  const float scale = rect->screenRect().width / rect->rect().width;
  return text->font()->MeasureWidth(text->GetText(), static_cast<float>(text->fontSize)) * scale -
         rect->screenRect().width;
}

class FittedLabels : public testing::TestWithParam<Fitting> {};

TEST_P(FittedLabels, StayInsideTheirRectanglesAndClearOfTheirNeighbours) {
  const Fitting& c = GetParam();
  level_run::LevelRun run;
  engine::InputFeed::SetScreenSize(c.width, c.height);
  engine::Prefs::SetInt("TotalFinishedScenes", c.level);
  engine::Prefs::SetInt("PlayerMoney", c.money);
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  engine::GameObject* level = content_scene::Find("LevelText");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetComponent<engine::Text>()->GetText(), "LEVEL " + std::to_string(c.level));
  EXPECT_LE(TextWidthOver(level), 0.5f) << "at font size " << level->GetComponent<engine::Text>()->fontSize;
  for (const char* neighbour : {"MoneyPill", "CoinsPill", "RestartButton", "SettingsButton"})
    EXPECT_FALSE(Overlap(ScreenRectOf("LevelText"), ScreenRectOf(neighbour))) << neighbour;

  MonoDI::Instance()->signalBus()->Fire(FinishLevelHandler::FinishSignal{true, 200, true});
  run.RunFrames(90);  // the balance has counted up
  engine::GameObject* balance = content_scene::Find("BalanceText");
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->GetComponent<engine::Text>()->GetText(),
            "$" + std::to_string(c.money > INT_MAX - 200 ? INT_MAX : c.money + 200));
  EXPECT_LE(TextWidthOver(balance), 0.5f);
  // The caption is left-aligned in the left half of the row: clear of the number's rectangle.
  engine::GameObject* caption = balance->transform()->parent()->Find("Caption")->gameObject();
  auto* captionText = caption->GetComponent<engine::Text>();
  const engine::Rect captionRect = ScreenRectOf("Balance");
  const float captionEnd = captionRect.x + 40 * (captionRect.width / 700.0f) +
                           captionText->font()->MeasureWidth(captionText->GetText(), captionText->fontSize) *
                               (captionRect.width / 700.0f);
  EXPECT_LT(captionEnd, balance->GetComponent<engine::RectTransform>()->screenRect().x) << "the caption runs into the number";
  engine::InputFeed::SetScreenSize(540, 960);
}

INSTANTIATE_TEST_SUITE_P(Table, FittedLabels,
                         testing::Values(Fitting{"LevelOne", 540, 960, 1, 0},
                                         Fitting{"SixDigitBalance", 360, 640, 30, 123456},
                                         Fitting{"LargestNumbers", 540, 960, INT_MAX, INT_MAX},
                                         Fitting{"LargestNumbersAt20By9", 1080, 2400, INT_MAX, INT_MAX},
                                         Fitting{"LevelThirtyAt20By9", 360, 800, 30, 950}),
                         [](const testing::TestParamInfo<Fitting>& i) { return std::string(i.param.name); });

TEST(TextFitAlone, KeepsItsOwnSizeWhenTheTextFits) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  EXPECT_EQ(content_scene::Find("LevelText")->GetComponent<engine::Text>()->fontSize, 72);
}

}  // namespace
