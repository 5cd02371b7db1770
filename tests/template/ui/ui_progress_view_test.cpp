/*
 * Checks that one progress record sets the panel's visibility, the width of the fill bar and the
 * two level numbers. The view takes the record, switches the panel and passes the rest to the bar
 * component, which scales the full length it measured when it woke. SetUp therefore gives the bar
 * its size and references before activating its holder. The tests call SignalOnEvent directly and
 * read the results without running a frame.
 */
#include "template/ui/ui_progress_view.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/ui/ui_progress_view_bar.h"
#include "tests/support/engine_test.h"

namespace {

class ProgressBar : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    panel = engine::GameObject::Create("Panel");
    panel->transform()->SetParent(canvas->transform());
    panel->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2(400, 80);
    // The bar and its labels are set up before the bar component is created, as a scene file does.
    engine::GameObject* fill = engine::GameObject::Create("Fill");
    fill->transform()->SetParent(panel->transform());
    bar = fill->AddComponent<engine::RectTransform>();
    // With both anchors at one point the width equals sizeDelta.x. Stretched anchors would add a
    // share of the panel's width, and the check on rect() would no longer give 150.
    bar->anchorMin = bar->anchorMax = engine::Vector2(0, 0.5f);
    // A pivot on the left edge keeps that edge in place while the width changes.
    bar->pivot = engine::Vector2(0, 0.5f);
    bar->sizeDelta = engine::Vector2(300, 40);
    current = engine::GameObject::Create("Current")->AddComponent<engine::Text>();
    next = engine::GameObject::Create("Next")->AddComponent<engine::Text>();
    engine::GameObject* holder = engine::GameObject::Create("Bar");
    holder->SetActive(false);  // Awake (the measurement) waits for the fields
    viewBar = holder->AddComponent<UiProgressViewBar>();
    viewBar->_bar = bar;
    viewBar->_currentLevelText = current;
    viewBar->_nextLevelText = next;
    // Activation runs Awake, which stores the 300 set above as the full length.
    holder->SetActive(true);
    view = engine::GameObject::Create("View")->AddComponent<UiProgressView>();
    view->_panel = panel;
    view->_viewBar = viewBar;
  }

  engine::GameObject* panel = nullptr;
  engine::RectTransform* bar = nullptr;
  engine::Text* current = nullptr;
  engine::Text* next = nullptr;
  UiProgressViewBar* viewBar = nullptr;
  UiProgressView* view = nullptr;
};

TEST_F(ProgressBar, FullLengthIsMeasuredAtCreation) { EXPECT_FLOAT_EQ(viewBar->_totalBarLength, 300); }

TEST_F(ProgressBar, HalfFilledBarIsHalfTheFullWidthAndKeepsItsHeight) {
  // Half of the measured 300 is 150. The height of 40 must survive, since only the width stands
  // for progress.
  view->SignalOnEvent(UiProgressData{true, 0.5f, 3, 4});
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 150);
  EXPECT_FLOAT_EQ(bar->rect().width, 150);
  EXPECT_FLOAT_EQ(bar->sizeDelta.y, 40);
  EXPECT_EQ(current->GetText(), "3");
  EXPECT_EQ(next->GetText(), "4");
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ProgressBar, HiddenPanelStillUpdatesTheBarAndNumbers) {
  // The flag hides the panel but does not skip the update: 0.25 * 300 = 75.
  view->SignalOnEvent(UiProgressData{false, 0.25f, 7, 8});
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 75);
  EXPECT_EQ(current->GetText(), "7");
  EXPECT_EQ(next->GetText(), "8");
}

TEST_F(ProgressBar, FractionIsNotClamped) {
  // 1.5 * 300 = 450, wider than the 400-unit panel, so a caller that wants the bar to stay inside
  // has to limit the fraction itself.
  view->SignalOnEvent(UiProgressData{true, 1.5f, 1, 2});
  EXPECT_FLOAT_EQ(bar->sizeDelta.x, 450);
}

}  // namespace
