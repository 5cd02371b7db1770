// The HUD's warm-up: within the start panel's first second every label of the HUD, the hidden win
// and lose views and settings panel included, has its glyph atlas baked at the size it is drawn,
// one new atlas per frame at most.

#include "template/ui/view_warmup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/support/level_run.h"

namespace {

TEST(ViewWarmup, EveryHudLabelIsReadyBeforeAViewCanBeShown) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(1);
  auto* warmup = engine::FindObjectOfType<ViewWarmup>();
  ASSERT_NE(warmup, nullptr);
  run.RunFrames(60);
  EXPECT_EQ(warmup->pending(), 0);
  const float scale = warmup->GetComponent<engine::Canvas>()->scaleFactor();
  int hidden = 0, labels = 0;
  for (engine::Text* t : warmup->GetComponentsInChildren<engine::Text>(true)) {
    if (t->GetText().empty()) continue;
    ++labels;
    hidden += t->gameObject()->activeInHierarchy() ? 0 : 1;
    const int px = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * scale * t->transform()->lossyScale().y));
    EXPECT_EQ(t->font()->atlases().count(px), 1u) << "\"" << t->GetText() << "\" at " << px << " px";
    EXPECT_FALSE(t->Prepare(scale * t->transform()->lossyScale().y)) << "\"" << t->GetText() << "\" was not ready";
  }
  EXPECT_GT(labels, 20);
  EXPECT_GT(hidden, 5) << "the hidden views' labels are part of the warm-up";
}

TEST(ViewWarmup, LabelsOfOneFontFileShareOneFont) {
  std::string error;
  auto a = engine::Font::Shared("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
  auto b = engine::Font::Shared("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(engine::Font::Shared("/no/such/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

}  // namespace
