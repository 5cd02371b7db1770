// A screen UI written in a scene file: layout, a wired button and a click through the event system.
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

using test_support::LoadTextAsScene;

// WinView and Caption stretch over their parents: anchors from 0 to 1 with a zero sizeDelta. Next
// is pinned to the bottom centre. The backdrop and the caption turn raycastTarget off, leaving the
// button's own image to take the click. The call's target is found by the id "view", not by the
// object's name.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "referenceResolution": [1080, 1920], "scaleByHeight": 1, "sortingOrder": 2}],
   "children": [
     {"id": "view", "name": "WinView", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}],
      "children": [
        {"name": "Next", "components": [
           {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 100], "sizeDelta": [400, 120]},
           {"type": "Image", "cornerRadius": 20},
           {"type": "Button", "onClick": {"calls": [
              {"target": {"ref": "view"}, "method": "SetActive", "mode": "Bool", "boolArgument": false}]}}],
         "children": [
           {"name": "Caption", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "NEXT", "fontSize": 60, "alignment": "MiddleCenter", "raycastTarget": false}]}]}]}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
]})";

class CanvasTest : public test_support::EngineTest {};

TEST_F(CanvasTest, SceneFileUiLaysOutAndItsButtonRunsTheWiredCall) {
  // Half of the 1080 x 1920 reference resolution in both directions, so one canvas unit is 0.5
  // pixels.
  InputFeed::SetScreenSize(540, 960);
  ASSERT_TRUE(LoadTextAsScene(kScene, "ui.json"));

  auto* button = FindObjectOfType<Button>();
  ASSERT_NE(button, nullptr);
  const Rect r = button->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.width, 200, 1e-3);  // 400 canvas units at scale 0.5
  // The anchor and pivot sit on the bottom edge, so the button starts 100 * 0.5 = 50 pixels up.
  EXPECT_NEAR(r.y, 50, 1e-3);
  EXPECT_EQ(FindObjectOfType<Text>()->text, "NEXT");

  // The button covers x 170 to 370 and y 50 to 110, which puts this point at its centre.
  test_support::Click(270, 80);
  // Child 0 is WinView, the parent of the clicked button, so the button hides the view it belongs
  // to.
  EXPECT_FALSE(GameObject::Find("Canvas")->GetChild(0)->activeSelf());
}

}  // namespace
}  // namespace engine
