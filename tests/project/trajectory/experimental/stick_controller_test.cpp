// StickController (content/experiments/stick.json): a drag 150 units from the base with radius
// 100 leaves the knob 100 units away in the same direction; the release returns it; subscribers
// hear the offset every frame of the drag.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rect_transform.h"
#include "project/trajectory/experimental/stick_controller.h"
#include "tests/support/content_scene.h"

using engine::Vector2;
using engine::Vector3;

namespace {

TEST(StickController, TheKnobIsClampedToTheRadiusAndReturnsOnRelease) {
  level_run::LevelRun run;
  // The base sits 250 units above the bottom middle of a 540 x 960 screen (canvas scale 1).
  run.SetInput(R"({"events": [{"frames": [10, 30], "pointer": "drag", "from": [270, 250], "to": [420, 250]}]})");
  ASSERT_TRUE(content_scene::Load("content/experiments/stick.json"));
  auto* stick = engine::FindObjectOfType<StickController>();
  ASSERT_NE(stick, nullptr);
  std::vector<Vector3> offsets;
  stick->onDrag.AddListener([&offsets](Vector3 d) { offsets.push_back(d); });

  run.RunFrames(29);  // the pointer is at 420 - 150 / 20 px, still held
  ASSERT_TRUE(stick->_dragging);
  const Vector2 d = stick->handler->anchoredPosition - stick->holder->anchoredPosition;
  EXPECT_NEAR(d.x, 100.0f, 1e-3f);
  EXPECT_NEAR(d.y, 0.0f, 1e-3f);
  ASSERT_FALSE(offsets.empty());
  EXPECT_NEAR(offsets.back().x, 100.0f, 1e-3f);
  EXPECT_EQ(offsets.back().z, 0.0f);

  run.RunFrames(2);  // released at frame 30
  EXPECT_FALSE(stick->_dragging);
  EXPECT_NEAR(stick->handler->anchoredPosition.x, stick->holder->anchoredPosition.x, 1e-4f);
  EXPECT_NEAR(stick->handler->anchoredPosition.y, stick->holder->anchoredPosition.y, 1e-4f);
  const std::size_t heard = offsets.size();
  run.RunFrames(5);
  EXPECT_EQ(offsets.size(), heard) << "no offsets outside a drag";
}

TEST(StickController, ADragWithinTheRadiusFollowsThePointer) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frames": [10, 30], "pointer": "drag", "from": [270, 250], "to": [270, 310]}]})");
  ASSERT_TRUE(content_scene::Load("content/experiments/stick.json"));
  auto* stick = engine::FindObjectOfType<StickController>();
  run.RunFrames(29);
  const Vector2 d = stick->handler->anchoredPosition - stick->holder->anchoredPosition;
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
  EXPECT_NEAR(d.y, 57.0f, 1e-3f);  // frame 29: 19 of the drag's 20 frames of 3 px
}

}  // namespace

namespace {

TEST(StickController, OnAScaledCanvasTheRadiusIsInCanvasUnits) {
  level_run::LevelRun run;
  // Scale factor 2: 300 px right of the base is 150 canvas units, clamped to 100 units (200 px).
  run.SetInput(R"({"events": [{"frames": [10, 30], "pointer": "drag", "from": [270, 500], "to": [570, 500]}]})");
  ASSERT_TRUE(content_scene::LoadEdited("content/experiments/stick.json", [](nlohmann::json& doc) {
    doc["objects"][1]["components"][1]["scaleFactor"] = 2;
  }));
  auto* stick = engine::FindObjectOfType<StickController>();
  ASSERT_NE(stick, nullptr);
  run.RunFrames(11);  // pressed on the base (250 units up = 500 px)
  ASSERT_TRUE(stick->_dragging);
  run.RunFrames(18);
  const Vector2 d = stick->handler->anchoredPosition - stick->holder->anchoredPosition;
  EXPECT_NEAR(d.x, 100.0f, 1e-3f);
  EXPECT_NEAR(stick->handler->screenRect().center().x - stick->holder->screenRect().center().x, 200.0f, 1e-2f);
}

}  // namespace
