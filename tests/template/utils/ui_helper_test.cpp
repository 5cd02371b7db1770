/*
 * Checks pointer hit testing against two overlapping images on one canvas. The fixture builds the
 * canvas and boxes for each test, which then moves the pointer and asks UiHelper what lies under
 * it. The fixture makes no event system, so a test that expects hits has to create one first.
 */
#include "template/utils/ui_helper.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_test.h"

namespace {

class UiHit : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::InputFeed::SetScreenSize(540, 960);
    engine::GameObject* c = engine::GameObject::Create("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::Canvas>();
    Box("Back", c, {0, 0, 300, 300});
    Box("Front", c, {100, 100, 100, 100});
  }
  // With anchors and pivot at zero, r.x and r.y offset the box's lower-left corner from the
  // parent's, so Back spans 0 to 300 and Front 100 to 200 on both axes.
  static void Box(const char* name, engine::GameObject* parent, engine::Rect r) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0, 0);
    rt->anchoredPosition = engine::Vector2(r.x, r.y);
    rt->sizeDelta = engine::Vector2(r.width, r.height);
    o->AddComponent<engine::Image>();
  }
  static void PointerAt(float x, float y) { engine::InputFeed::PointerMove(x, y); }
};

TEST_F(UiHit, WithoutEventSystemNothingIsHit) {
  PointerAt(150, 150);
  EXPECT_TRUE(UiHelper::RaycastMouse().empty());
  EXPECT_FALSE(UiHelper::IsOnUi());
}

TEST_F(UiHit, SharedListHoldsTheLatestQuery) {
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  PointerAt(150, 150);
  auto& first = UiHelper::RaycastMouse();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].gameObject->name(), "Front");  // topmost first
  PointerAt(50, 50);
  auto& second = UiHelper::RaycastMouse();
  // Both calls return the same list, so the second query replaces what first refers to; read a
  // result before asking again.
  EXPECT_EQ(&first, &second);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].gameObject->name(), "Back");
  EXPECT_TRUE(UiHelper::IsOnUi());
  PointerAt(400, 800);
  EXPECT_FALSE(UiHelper::IsOnUi());
}

}  // namespace
