/*
 * Checks how anchors, pivot, offset and size turn into screen rectangles, with y counted up from
 * the bottom. The fixture builds a canvas on a 540 x 960 screen, and the tests hang elements under
 * it and read screenRect, rect or the world corners. Fields are changed and read back without
 * running a frame, so the layout has to follow them at once. Later cases add nesting, scaling, a
 * reference resolution and a camera viewport.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>
#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class RectTransformTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    // Without a reference resolution one canvas unit is one pixel, so the expected numbers follow
    // from 540 x 960.
    InputFeed::SetScreenSize(540, 960);
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
  }
  RectTransform* Child(Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    GameObject* o = GameObject::Create("Element");
    o->transform()->SetParent(parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  Canvas* canvas = nullptr;
};

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // screen pixels inside a 540 x 960 canvas
};
// googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, PlacesTheRectangleInItsParent) {
  const LayoutCase& c = GetParam();
  RectTransform* rt = Child(canvas->transform(), c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
  const Rect r = rt->screenRect();
  EXPECT_NEAR(r.x, c.expected.x, 1e-3);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3);
}

// Size is the anchor span plus sizeDelta; the pivot point sits at the anchor plus the offset.
// OffsetFromCentre: x = 270 + 10 - 50 = 230 and y = 480 - 20 - 25 = 435. TopBarPivotTop: the top
// edge is at 960 - 10 = 950, so y = 950 - 80 = 870. Case names become test names, so they must be
// unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"CentredFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        LayoutCase{"OffsetFromCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {230, 435, 100, 50}},
        LayoutCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 500, 860}},
        LayoutCase{"TopBarPivotTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 80}, {0, 870, 540, 80}},
        LayoutCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {5, 5, 30, 40}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST_F(RectTransformTest, NestedStretchInsideAnOffsetPanel) {
  RectTransform* panel = Child(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100});
  // The panel's lower left corner is at the canvas centre (270, 480). The inner anchors take its
  // right half, 100 x 100 from x = 370, and sizeDelta -10 trims 5 from each side.
  RectTransform* inner = Child(panel->transform(), {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
  const Rect r = inner->screenRect();
  EXPECT_NEAR(r.x, 270 + 100 + 5, 1e-3);
  EXPECT_NEAR(r.y, 480 + 5, 1e-3);
  EXPECT_NEAR(r.width, 90, 1e-3);
  EXPECT_NEAR(r.height, 90, 1e-3);
  EXPECT_NEAR(inner->rect().width, 90, 1e-3);
}

TEST_F(RectTransformTest, ProgressBarWidthIsItsSizeDeltaX) {
  RectTransform* bar = Child(canvas->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {300, 30});
  const Rect full = bar->rect();
  EXPECT_FLOAT_EQ(full.xMax() - full.xMin(), 300);
  // Both x anchors are equal, so the anchor span adds nothing and sizeDelta.x is the whole width.
  bar->sizeDelta = Vector2(full.width * 0.5f, bar->sizeDelta.y);
  EXPECT_FLOAT_EQ(bar->screenRect().width, 150);
  EXPECT_FLOAT_EQ(bar->screenRect().x, 20);  // grows from its left-hand pivot
}

TEST_F(RectTransformTest, LocalScaleShrinksAboutThePivotAndCarriesToChildren) {
  RectTransform* hand = Child(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  // Stretched over the hand with no margins, so it is 100 wide before the hand's scale makes it
  // 80. The centre stays put because the hand's pivot is its middle.
  RectTransform* finger = Child(hand->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  hand->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
  const Rect r = finger->screenRect();
  EXPECT_NEAR(r.width, 80, 1e-3);
  EXPECT_NEAR(r.center().x, 270, 1e-3);
  EXPECT_NEAR(r.center().y, 480, 1e-3);
}

TEST_F(RectTransformTest, ReferenceResolutionScalesCanvasUnits) {
  canvas->referenceResolution = {1080, 1920};
  // Takes the scale from the height alone: 960 / 1920 = 0.5, so the box's x of 100 becomes 50 and
  // its width of 200 becomes 100.
  canvas->scaleByHeight = 1;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  RectTransform* box = Child(canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  const Rect r = box->screenRect();
  EXPECT_NEAR(r.x, 50, 1e-3);
  EXPECT_NEAR(r.width, 100, 1e-3);
  // The canvas itself spans the reference size in canvas units.
  EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().height, 1920, 1e-2);
}

TEST_F(RectTransformTest, WorldCornersRunClockwiseFromBottomLeft) {
  RectTransform* box = Child(canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40});
  std::array<Vector3, 4> c;
  // The far corner is (10 + 30, 20 + 40) = (40, 60); the order matters to callers that index the
  // corners.
  box->GetWorldCorners(c);
  EXPECT_TRUE(c[0] == Vector3(10, 20, 0));
  EXPECT_TRUE(c[1] == Vector3(10, 60, 0));
  EXPECT_TRUE(c[2] == Vector3(40, 60, 0));
  EXPECT_TRUE(c[3] == Vector3(40, 20, 0));
}

TEST_F(RectTransformTest, CameraCanvasCoversTheCameraViewport) {
  GameObject* camObj = GameObject::Create("Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  // The viewport is x, y, width and height as fractions of the screen, here the upper half, so the
  // canvas's bottom edge is at 0.5 * 960 = 480.
  cam->rect = Vector4(0, 0.5f, 1, 0.5f);
  canvas->renderMode = RenderMode::CameraViewport;
  canvas->SetWorldCamera(cam);
  RectTransform* box = Child(canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  EXPECT_FLOAT_EQ(box->screenRect().y, 480);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(RectTransformTest, ObjectBetweenCanvasAndElementWithoutARectangleIsSeeThrough) {
  GameObject* group = GameObject::Create("Group");  // plain object, no RectTransform
  group->transform()->SetParent(canvas->transform());
  // The anchors must resolve against the canvas, past the plain group. The pivot is the top right
  // corner, so that corner lands at (540 - 10, 960 - 10) = (530, 950).
  RectTransform* box = Child(group->transform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20});
  const Rect r = box->screenRect();
  EXPECT_NEAR(r.xMax(), 530, 1e-3);
  EXPECT_NEAR(r.yMax(), 950, 1e-3);
  EXPECT_NEAR(r.width, 50, 1e-3);
}

}  // namespace
}  // namespace engine
