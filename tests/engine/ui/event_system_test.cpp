/*
 * Checks how a pointer position becomes a list of hit graphics, and how a press and release become
 * a button click that runs calls wired by name. The fixture builds a canvas, an event system and a
 * recording component afresh for each test. Tests place rectangles on the canvas, then either ask
 * for the hits at a point or feed pointer frames. The outcome is read back from the recorder's
 * list of strings, or from the log when a call is meant to fail.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace engine {

// A component whose operations screen events can call; it records what ran.
class PressRecorder : public Component {
 public:
  void OnPressNext() { calls.push_back("next"); }
  void SetLevel(int level) { calls.push_back("level " + std::to_string(level)); }
  // Throws before recording anything, so a failed call shows up in the log and not in the list.
  void Fail() { throw std::runtime_error("boom"); }
  std::vector<std::string> calls;
};

ENGINE_REGISTER(PressRecorder, Component);
// Wired calls find these operations by the strings given here. The set of names also appears in an
// error text checked below, so adding or renaming an operation changes that expectation.
ENGINE_UI_OPERATIONS(PressRecorder)
    .Op("OnPressNext", &PressRecorder::OnPressNext)
    .Op("SetLevel",    &PressRecorder::SetLevel)
    .Op("Fail",        &PressRecorder::Fail);

namespace {

class EventSystemTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    // The points used in the tests, up to (450, 700), lie inside this screen, so a miss means no
    // graphic is there.
    InputFeed::SetScreenSize(540, 960);
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    recorder = GameObject::Create("Handler")->AddComponent<PressRecorder>();
  }
  GameObject* Box(const char* name, Transform* parent, Rect r) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors and the pivot at (0, 0), anchoredPosition is the offset from the parent's
    // own corner and sizeDelta is the plain size. A box {50, 50, 100, 100} in a panel at the
    // origin therefore covers 50 to 150 on both axes.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0);
    rt->anchoredPosition = Vector2(r.x, r.y);
    rt->sizeDelta = Vector2(r.width, r.height);
    // The image is what the raycast can hit; the rectangle alone draws nothing.
    o->AddComponent<Image>();
    return o;
  }
  // One frame with the pointer at (x, y) and button 0 going down or up.
  void Frame(float x, float y, bool down, bool up) { test_support::PointerFrame(x, y, down, up); }
  void Click(float x, float y) { test_support::Click(x, y); }
  // Keeps the order in which RaycastAll returns the hits, so tests can compare the stacking order
  // as well as the set of names.
  std::vector<std::string> HitNames(float x, float y) {
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll({-1, {x, y}}, hits);
    std::vector<std::string> names;
    for (const RaycastResult& h : hits) names.push_back(h.gameObject->name());
    return names;
  }
  // Both point at components owned by their scene objects; SetUp fills them and the fixture never
  // deletes them.
  Canvas* canvas = nullptr;
  PressRecorder* recorder = nullptr;
};

TEST_F(EventSystemTest, HitsAreTopmostFirstAndSkipNonTargets) {
  GameObject* panel = Box("Panel", canvas->transform(), {0, 0, 300, 300});
  GameObject* child = Box("Child", panel->transform(), {50, 50, 100, 100});
  Box("Sibling", canvas->transform(), {100, 100, 20, 20});
  // Sibling covers 100 to 120, so (110, 110) lies in all three boxes, while (60, 60) lies only in
  // Child and Panel.
  EXPECT_EQ(HitNames(110, 110), (std::vector<std::string>{"Sibling", "Child", "Panel"}));
  EXPECT_EQ(HitNames(60, 60), (std::vector<std::string>{"Child", "Panel"}));
  EXPECT_TRUE(HitNames(400, 400).empty());
  child->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitNames(60, 60), (std::vector<std::string>{"Panel"}));
  // Child is still active itself but sits under Panel, so switching off the parent leaves nothing
  // to hit.
  panel->SetActive(false);
  EXPECT_TRUE(HitNames(60, 60).empty());
  EXPECT_FALSE(EventSystem::IsPointerOverUi({60, 60}));
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasIsHitFirst) {
  Box("Low", canvas->transform(), {0, 0, 100, 100});
  GameObject* c2 = GameObject::Create("Overlay");
  c2->AddComponent<RectTransform>();
  c2->AddComponent<Canvas>()->sortingOrder = 5;
  Box("High", c2->transform(), {0, 0, 100, 100});
  EXPECT_EQ(HitNames(10, 10), (std::vector<std::string>{"High", "Low"}));
}

TEST_F(EventSystemTest, ClickRunsWiredCallsInOrderThenListeners) {
  GameObject* b = Box("Next", canvas->transform(), {100, 100, 200, 80});
  GameObject* target = GameObject::Create("Panel");
  auto* button = b->AddComponent<Button>();
  // The second call names no component, so SetActive is looked up on the object itself. It leaves
  // no entry in the recorder, which is why the target's active state is checked separately.
  button->onClick.calls = {
      {recorder->gameObject(), "PressRecorder", "SetLevel", UiArgumentMode::Int, false, 3, 0, ""},
      {target, "", "SetActive", UiArgumentMode::Bool, false, 0, 0, ""},
      {recorder->gameObject(), "PressRecorder", "OnPressNext"},
  };
  button->onClick.AddListener([&] { recorder->calls.push_back("listener"); });
  Click(150, 120);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"level 3", "next", "listener"}));
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedButtonDoesNotClick) {
  GameObject* b = Box("Next", canvas->transform(), {100, 100, 200, 80});
  b->AddComponent<Button>()->onClick.calls = {{recorder->gameObject(), "PressRecorder", "OnPressNext"}};
  Frame(150, 120, true, false);
  // The press is remembered between frames, and the click is decided only at the release.
  EXPECT_EQ(EventSystem::current()->pressedButton(), b->GetComponent<Button>());
  Frame(450, 700, false, true);
  EXPECT_TRUE(recorder->calls.empty());
  // Pressed elsewhere, released over the button: no click either.
  Frame(450, 700, true, false);
  // The release is over the button, but the press began on empty canvas, so there is no pressed
  // button to match it.
  Frame(150, 120, false, true);
  EXPECT_TRUE(recorder->calls.empty());
}

// A button drawn smaller than the minimum touch target takes a finger within the grown rectangle,
// in draw order (a later button's own rectangle still wins); a graphic without a button, or
// a minimum of 0 (the default), keeps the drawn rectangle.
TEST_F(EventSystemTest, AMinimumTouchTargetGrowsSmallButtonsOnly) {
  GameObject* small = Box("Small", canvas->transform(), {100, 100, 20, 20});
  small->AddComponent<Button>()->onClick.calls = {{recorder->gameObject(), "PressRecorder", "OnPressNext"}};
  Box("Label", canvas->transform(), {300, 100, 20, 20});
  // Covers y 124 to 144 as drawn, just above Small's 100 to 120, so the two overlap only once they
  // are grown.
  GameObject* neighbour = Box("Neighbour", canvas->transform(), {100, 124, 20, 20});
  neighbour->AddComponent<Button>();
  EXPECT_TRUE(HitNames(95, 105).empty());
  // Each 20 px button grows by (44 - 20) / 2 = 12 px on every side, so Small takes 88 to 132 on
  // both axes and Neighbour takes y 112 to 156.
  EventSystem::SetMinimumTouchTarget(44);
  EXPECT_EQ(HitNames(95, 105), (std::vector<std::string>{"Small"}));
  EXPECT_EQ(HitNames(89, 99), (std::vector<std::string>{"Small"})) << "12 px outside: inside the 44 px square";
  EXPECT_TRUE(HitNames(87, 105).empty()) << "beyond the grown square";
  EXPECT_TRUE(HitNames(295, 105).empty()) << "not a button";
  // y = 126 is inside Neighbour's drawn box and inside Small's grown one, so both are hit.
  EXPECT_EQ(HitNames(110, 126), (std::vector<std::string>{"Neighbour", "Small"})) << "the later-drawn button first";
  // At y = 110 the point is below Neighbour's grown edge of 112, so only Small can take the click.
  Click(94, 110);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"next"}));
  EventSystem::SetMinimumTouchTarget(0);
  EXPECT_TRUE(HitNames(95, 105).empty());
}

TEST_F(EventSystemTest, LabelOnAButtonPassesTheClickToTheButton) {
  GameObject* b = Box("Next", canvas->transform(), {100, 100, 200, 80});
  b->AddComponent<Button>()->onClick.calls = {{recorder->gameObject(), "PressRecorder", "OnPressNext"}};
  GameObject* caption = GameObject::Create("Caption");
  caption->transform()->SetParent(b->transform());
  auto* rt = caption->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the caption over the whole button,
  // so the click lands on the text first and has to reach the Button on its parent.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  caption->AddComponent<Text>()->text = "NEXT";
  Click(150, 120);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"next"}));
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresClicks) {
  GameObject* b = Box("Next", canvas->transform(), {100, 100, 200, 80});
  auto* button = b->AddComponent<Button>();
  button->interactable = false;
  button->onClick.calls = {{recorder->gameObject(), "PressRecorder", "OnPressNext"}};
  Click(150, 120);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(EventSystemTest, BrokenCallsAreLoggedAndTheRestStillRun) {
  LogCapture log;
  UiEvent e;
  e.calls = {
      {recorder->gameObject(), "PressRecorder", "Fail"},
      {recorder->gameObject(), "PressRecorder", "NoSuchOperation"},
      {recorder->gameObject(), "Button", "Press"},
      {recorder->gameObject(), "PressRecorder", "SetLevel"},  // needs an int, given none
      {nullptr, "", "SetActive", UiArgumentMode::Bool},
      {recorder->gameObject(), "PressRecorder", "OnPressNext"},
  };
  // The first five calls fail, each for a different reason, and each logs one error. The sixth
  // still runs, so "next" is the only entry; SetLevel without an argument must not record a level.
  e.Invoke("test");
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"next"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 5);
  EXPECT_TRUE(log.Contains("failed: boom"));
  // The known names are listed alphabetically, not in the order they were registered.
  EXPECT_TRUE(log.Contains("has no operation \"NoSuchOperation\" (known: Fail, OnPressNext, SetLevel)"));
  EXPECT_TRUE(log.Contains("has no Button component"));
  EXPECT_TRUE(log.Contains("needs an int"));
  EXPECT_TRUE(log.Contains("target object is missing"));
}

TEST_F(EventSystemTest, CopiedEventKeepsWiredCallsButNotCodeListeners) {
  UiEvent e;
  e.calls = {{recorder->gameObject(), "PressRecorder", "OnPressNext"}};
  e.AddListener([] {});
  // Wired calls are plain data and are copied with the event; the listener added in code stays
  // with the original.
  UiEvent copy = e;
  EXPECT_EQ(copy.calls.size(), 1u);
  EXPECT_EQ(copy.listenerCount(), 0);
  EXPECT_NE(UiOperations::Find("GameObject", "SetActive"), nullptr);
  // An unknown operation gives null, so a caller must check the result before using it.
  EXPECT_EQ(UiOperations::Find("PressRecorder", "Nope"), nullptr);
}

}  // namespace
}  // namespace engine
