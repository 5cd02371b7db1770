/*
 * Steps the click tutorial frame by frame in a small HUD scene and checks its timing, positions
 * and cleanup. A fired record shows the view and its circle, shrinks the hand, waits, then glides
 * the view up and down; a press hides view and circle and ends the running routines. Load has to
 * come first in a test, since it opens the scene and finds the component that the helpers read.
 * Time passes through the frames a test runs, so the frame counts are part of what is checked.
 */
#include "template/ui/click_tutorial_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "tests/template/ui/ui_test_scene.h"

namespace {

using ui_test::HudFixture;

class Tutorial : public HudFixture {
 protected:
  void Load() {
    ui_test::UseHudScenes(2, [](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler*) {
      engine::RectTransform* view = ui_test::MakeBox(s, "TutorialView", canvas, {200, 400, 150, 150});
      engine::GameObject* circle = ui_test::MakeBox(s, "Circle", view->gameObject(), {0, 0, 80, 80})->gameObject();
      engine::RectTransform* hand = ui_test::MakeBox(s, "Hand", view->gameObject(), {0, 0, 60, 100});
      // The view starts hidden, so finding it active later proves that the record showed it. The
      // circle's own active flag stays on.
      view->gameObject()->SetActive(false);
      auto* t = test_support::MakeObject(s, "Tutorial")->AddComponent<ClickTutorialUi>();
      t->_view = view;
      t->_circle = circle;
      t->_hand = hand;
    });
    Open(1);
    tutorial = engine::FindObjectOfType<ClickTutorialUi>();
    ASSERT_NE(tutorial, nullptr);
  }
  // The box is placed at y = 400, so this is the signed distance from the start of the glide.
  float Offset() const { return tutorial->_view->anchoredPosition.y - 400; }
  float HandScale() const { return tutorial->_hand->transform()->localScale().x; }
  // One frame without input.
  static void Idle() { Frame(10, 10, false, false); }

  ClickTutorialUi* tutorial = nullptr;
};

TEST_F(Tutorial, PressAnimationThenHalfSecondThenGlideUpAndDownWithinTwoHundred) {
  Load();
  Bus().Fire(ClickTutorialUi::ClickTutorialSignal{false});  // the field is not read
  EXPECT_TRUE(tutorial->_view->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->_circle->activeSelf());
  // The first shrink step is taken during Fire, so 19 more frames complete the 20: 1 - 20 * 0.01 =
  // 0.8.
  for (int i = 0; i < 19; ++i) Idle();
  EXPECT_NEAR(HandScale(), 0.8f, 1e-4f) << "20 steps of 0.01, one per frame at 60 fps";
  EXPECT_EQ(Offset(), 0);

  // The glide starts after the 0.5 s wait (30 frames); record one offset per frame.
  std::vector<float> offsets;
  for (int i = 0; i < 200; ++i) {
    Idle();
    offsets.push_back(Offset());
  }
  EXPECT_FALSE(tutorial->_circle->activeSelf());
  EXPECT_NEAR(HandScale(), 0.8f, 1e-4f) << "never scaled back";
  const long firstMove = std::find_if(offsets.begin(), offsets.end(), [](float o) { return o != 0; }) - offsets.begin();
  EXPECT_EQ(firstMove, 30) << "the glide starts 0.5 s (30 frames) after the last shrink step";
  EXPECT_EQ(tutorial->_view->anchoredPosition.x, 200) << "it glides straight up and down";
  // The moves: 6, 12, ... up to 192, turning within 10 units of +200; back down by 6 per frame
  // to -192, turning within 10 units of -200; then up again by 6.
  std::vector<float> moves;
  // Leading zeros and repeated offsets are dropped, which leaves one entry per actual movement and
  // makes the index k independent of the wait.
  for (float o : offsets)
    if (moves.empty() ? o != 0 : o != moves.back()) moves.push_back(o);
  ASSERT_GE(moves.size(), 150u);
  // Move 31 reaches 192, move 32 is 186, move 95 reaches -192 and move 96 is -186. Stopping at 150
  // stays on the second rise (move 149 is 132), before it turns at move 159.
  for (int k = 0; k < 150; ++k) {
    const float expected = k < 32 ? 6.0f * (k + 1) : k < 96 ? 192 - 6.0f * (k - 31) : -192 + 6.0f * (k - 95);
    EXPECT_NEAR(moves[k], expected, 1e-3f) << "move " << k;
  }
  float highest = 0, lowest = 0;
  for (float o : offsets) highest = std::max(highest, o), lowest = std::min(lowest, o);
  EXPECT_NEAR(highest, 192, 1e-3f);
  // 200 frames cover the rise (32), the fall to -192 (64) and part of the way back.
  EXPECT_NEAR(lowest, -192, 1e-3f);
}

TEST_F(Tutorial, PressDuringTheShrinkStopsItAndHidesTheTutorial) {
  Load();
  Bus().Fire(ClickTutorialUi::ClickTutorialSignal{true});
  for (int i = 0; i < 5; ++i) Idle();
  const float reached = HandScale();
  Frame(10, 10, true, false);
  EXPECT_FALSE(tutorial->_view->gameObject()->activeSelf());
  EXPECT_FALSE(tutorial->_circle->activeSelf());
  // Long enough for the 14 shrink steps still due and the 30-frame wait, so a surviving routine
  // would show up as a changed scale.
  for (int i = 0; i < 60; ++i) Idle();
  EXPECT_FLOAT_EQ(HandScale(), reached) << "keeps the scale it had reached";
  EXPECT_EQ(tutorial->routineCount(), 0);
}

TEST_F(Tutorial, TwoRecordsShrinkTwiceAndOnePressStopsBoth) {
  Load();
  Bus().Fire(ClickTutorialUi::ClickTutorialSignal{true});
  Bus().Fire(ClickTutorialUi::ClickTutorialSignal{true});
  // Both routines shrink the same hand by 0.2, giving 1 - 0.4 = 0.6. After 25 frames the shrinking
  // is over but the wait is not, so both routines are still counted.
  for (int i = 0; i < 25; ++i) Idle();
  EXPECT_NEAR(HandScale(), 0.6f, 1e-4f);
  EXPECT_EQ(tutorial->routineCount(), 2);
  Frame(10, 10, true, false);
  EXPECT_EQ(tutorial->routineCount(), 0);
}

TEST_F(Tutorial, PressBeforeTheTutorialOnlyHidesWhatIsHidden) {
  Load();
  Frame(10, 10, true, false);
  EXPECT_FALSE(tutorial->_view->gameObject()->activeSelf());
  EXPECT_FALSE(tutorial->_circle->activeSelf());
  // A later record shows the view and its circle again.
  Bus().Fire(ClickTutorialUi::ClickTutorialSignal{true});
  EXPECT_TRUE(tutorial->_view->gameObject()->activeSelf());
  EXPECT_TRUE(tutorial->_circle->activeSelf());
}

}  // namespace
