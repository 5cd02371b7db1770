// The camera's width fit: the design width stays in view from 4:3 to 20:9, portrait or landscape.

#include "template/utils/camera_fit_width.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// The test uses just the ratio width / height, so these are proportions, not pixels.
struct Shape {
  const char* name;
  float width, height;
};
void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class WidthFit : public testing::TestWithParam<Shape> {};

// Half the visible width at distance 1 for a vertical field of view: tan(fov / 2) * aspect. For 60
// degrees at 9:16 this is 0.577 * 0.5625 = 0.325.
float HalfWidth(float fovDegrees, float aspect) { return std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f) * aspect; }

TEST_P(WidthFit, SeesAtLeastTheDesignWidthAndNeverLessHeight) {
  const float aspect = GetParam().width / GetParam().height;
  const float design = 9.0f / 16.0f;
  const float fov = CameraFitWidth::FieldOfViewFor(aspect, design, 60.0f);
  EXPECT_GE(fov, 60.0f - 1e-4f) << "never narrower in height than the design";
  EXPECT_GE(HalfWidth(fov, aspect), HalfWidth(60.0f, design) - 1e-4f) << "the design width is cut off";
  // Where the height is what limits, the width is fitted exactly (no wasted zoom-out).
  if (aspect < design) {
    // Reached by 9x20 and 9x19.5; at 9x16 the aspect equals the design, and the other shapes are
    // wider.
    EXPECT_NEAR(HalfWidth(fov, aspect), HalfWidth(60.0f, design), 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WidthFit,
                         testing::Values(Shape{"Portrait9x16", 9, 16}, Shape{"Portrait9x20", 9, 20},
                                         Shape{"Portrait9x19_5", 9, 19.5f}, Shape{"Portrait3x4", 3, 4},
                                         Shape{"Landscape4x3", 4, 3}, Shape{"Landscape20x9", 20, 9},
                                         Shape{"Square", 1, 1}),
                         [](const testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

TEST(WidthFitAngle, TwentyByNineWidensToAboutSeventyTwoDegrees) {
  // At 9:20 the half angle needs a tangent of 0.325 / 0.45 = 0.722, about 35.8 degrees, so the
  // full angle is near 71.6.
  EXPECT_NEAR(CameraFitWidth::FieldOfViewFor(9.0f / 20.0f, 9.0f / 16.0f, 60.0f), 71.7f, 0.1f);
  // An aspect of 0 has no width to fit and gives the design angle back.
  EXPECT_FLOAT_EQ(CameraFitWidth::FieldOfViewFor(0.0f, 9.0f / 16.0f, 60.0f), 60.0f);
}

}  // namespace
