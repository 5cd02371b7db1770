/*
 * Checks how angles in degrees are wrapped into a signed form and unwrapped into a non-negative
 * one, with a table of single calls plus inputs that are not finite.
 */
#include "template/utils/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct AngleCase {
  const char* name;
  float (*operation)(float);
  float angle;
  float expected;
};
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class MathUtilsAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(MathUtilsAngle, GivesExpectedAngle) {
  EXPECT_FLOAT_EQ(GetParam().operation(GetParam().angle), GetParam().expected);
}

// The wrapped values follow the remainder by 360, less 360 if it is above 180: 540 gives 180, 181
// gives -179. The remainder keeps its sign, so -400 gives -40 and -270 stays. Unwrapping leaves 0
// and 720 alone and lifts negative angles: -450 has the remainder -90 and gives 270. For -360 the
// remainder is 0, and the result is 360, not 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, MathUtilsAngle,
    testing::Values(AngleCase{"Wrap270", MathUtils::WrapAngle, 270, -90},
                    AngleCase{"Wrap180", MathUtils::WrapAngle, 180, 180},
                    AngleCase{"WrapMinus270", MathUtils::WrapAngle, -270, -270},
                    AngleCase{"Wrap540", MathUtils::WrapAngle, 540, 180},
                    AngleCase{"Wrap181", MathUtils::WrapAngle, 181, -179},
                    AngleCase{"Wrap720", MathUtils::WrapAngle, 720, 0},
                    AngleCase{"WrapMinus400", MathUtils::WrapAngle, -400, -40},
                    AngleCase{"UnwrapMinus90", MathUtils::UnwrapAngle, -90, 270},
                    AngleCase{"UnwrapMinus360", MathUtils::UnwrapAngle, -360, 360},
                    AngleCase{"UnwrapMinus450", MathUtils::UnwrapAngle, -450, 270},
                    AngleCase{"Unwrap720", MathUtils::UnwrapAngle, 720, 720},
                    AngleCase{"Unwrap0", MathUtils::UnwrapAngle, 0, 0}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

// An infinite angle has no remainder by 360, so there is no angle to return.
TEST(MathUtils, NonFiniteAnglesGiveNaN) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(MathUtils::WrapAngle(inf)));
  EXPECT_TRUE(std::isnan(MathUtils::WrapAngle(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(MathUtils::UnwrapAngle(-inf)));
}

}  // namespace
