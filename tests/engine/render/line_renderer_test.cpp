/*
 * Checks the values a line derives from its public fields: colour and width by point index, world
 * positions and bounds. Each test starts with a new line on its own object, sets the points and
 * fields, and reads the results back without drawing. Point indices are spread evenly from 0 at
 * the first point to 1 at the last.
 */
#include "engine/render/line_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class LineRendererTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  }
  LineRenderer* line = nullptr;
};

TEST_F(LineRendererTest, ColoursFollowTheGradientByPointIndexTimesTheMaterial) {
  line->SetPositionCount(5);
  line->colorGradient = Gradient::FromTo(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
  line->material.color = Color(1, 1, 1, 0.5f);
  // Index 2 of 5 points lies at 2 / 4 = 0.5 along the gradient, halfway from red to blue.
  const Color mid = line->ColorAt(2);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5);
  EXPECT_NEAR(mid.a, 0.25f, 1e-5);  // gradient alpha 0.5 times material alpha 0.5
  EXPECT_TRUE(line->ColorAt(4) == Color(0, 0, 1, 0));
}

TEST_F(LineRendererTest, WidthRunsFromStartToEndTimesTheMultiplier) {
  line->SetPositionCount(3);
  line->startWidth = 0.2f;
  line->endWidth = 0.0f;
  line->widthMultiplier = 2;
  EXPECT_FLOAT_EQ(line->WidthAt(0), 0.4f);
  // Halfway from 0.2 to 0 is 0.1, doubled by the multiplier to 0.2.
  EXPECT_FLOAT_EQ(line->WidthAt(1), 0.2f);
  EXPECT_FLOAT_EQ(line->WidthAt(2), 0.0f);
}

TEST_F(LineRendererTest, OutOfRangeSetPositionIsLoggedAndChangesNothing) {
  LogCapture log;
  // With one point only index 0 is valid, so both 1 and -1 must be refused, each with its own
  // error.
  line->SetPositions({{1, 2, 3}});
  line->SetPosition(1, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_TRUE(line->GetPosition(0) == Vector3(1, 2, 3));
  EXPECT_TRUE(line->GetPosition(7) == Vector3::zero);
  EXPECT_EQ(log.Count(LogLevel::Error, "SetPosition index"), 2);
}

TEST_F(LineRendererTest, LocalSpacePointsFollowTheTransform) {
  line->useWorldSpace = false;
  line->transform()->SetPosition({10, 0, 0});
  line->SetPositions({{0, 1, 0}, {0, 2, 0}});
  const std::vector<Vector3> world = line->WorldPositions();
  EXPECT_TRUE(world[1] == Vector3(10, 2, 0));
  // The midpoint of y = 1 and y = 2, moved 10 along x by the transform.
  EXPECT_TRUE(line->bounds().center == Vector3(10, 1.5f, 0));
}

}  // namespace
}  // namespace engine
