/*
 * Pins down the conventions and edge cases of the math types: angles are in degrees, q * v turns a
 * vector, and degenerate input gives a defined result instead of NaN. Many checks are tables, in
 * which a struct holds one row, a TEST_P body checks it and INSTANTIATE_TEST_SUITE_P supplies the
 * rows. Where a row has a name, it becomes part of the test name, so it must be unique within its
 * table and use only letters, digits and underscores.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

namespace engine {
namespace {

// Compares each component separately, so a failure shows which axis is off. Tests with larger
// values or angles read back through trigonometry pass a wider eps.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Dividing by the length of a zero vector shows up as NaN, so tests assert this before they use
// the quaternion.
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(Math, Walkthrough) {
  // A quarter turn about up carries forward onto right; the inverse brings it back.
  Quaternion q = Quaternion::AngleAxis(90, Vector3::up);
  ExpectNear(q * Vector3::forward, Vector3::right);
  ExpectNear(Quaternion::Inverse(q) * Vector3::right, Vector3::forward);
  // Together with the quarter turn above this fixes the axis convention; swapping the operands
  // would give (0, 0, -1).
  ExpectNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
}

// ---- Normalize ----

struct NormalizeCase {
  const char* name;
  Vector3 in;
  Vector3 expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing row instead
// of the raw bytes of the struct.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }
class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {};
TEST_P(NormalizeTest, GivesUnitOrZero) {
  ExpectNear(Vector3::Normalize(GetParam().in), GetParam().expected, 1e-5f);
  ExpectNear(GetParam().in.normalized(), GetParam().expected, 1e-5f);
}
// The two tiny inputs lie on either side of the length below which a vector counts as zero.
// Diagonal has length sqrt(9 + 16) = 5, hence 3/5 and 4/5.
INSTANTIATE_TEST_SUITE_P(Math, NormalizeTest,
                         ::testing::Values(NormalizeCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                                           NormalizeCase{"JustBelowThreshold", {0.000009f, 0, 0}, {0, 0, 0}},
                                           NormalizeCase{"AboveThreshold", {0.00002f, 0, 0}, {1, 0, 0}},
                                           NormalizeCase{"Diagonal", {3, 0, 4}, {0.6f, 0, 0.8f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- FromToRotation ----

struct FromToCase {
  const char* name;
  Vector3 from, to;
};
void PrintTo(const FromToCase& c, std::ostream* os) { *os << c.name; }
class FromToTest : public ::testing::TestWithParam<FromToCase> {};
TEST_P(FromToTest, TurnsFromOntoToWithoutNaN) {
  const auto& c = GetParam();
  Quaternion q = Quaternion::FromToRotation(c.from, c.to);
  ASSERT_TRUE(Finite(q));
  // A zero vector has no direction to turn from or to, so identity is expected. Otherwise only
  // directions count, which is why both sides are normalized.
  if (c.from.sqrMagnitude() == 0 || c.to.sqrMagnitude() == 0) {
    EXPECT_TRUE(q == Quaternion::identity);
  } else {
    ExpectNear(q * c.from.normalized(), c.to.normalized());
  }
}
// The opposite pairs are the hard rows: their cross product is zero and yields no axis, so another
// must be found. X and Y are both listed because a single fixed fallback axis could be parallel to
// one of them.
INSTANTIATE_TEST_SUITE_P(
    Math, FromToTest,
    ::testing::Values(FromToCase{"ZeroFrom", {0, 0, 0}, {0, 1, 0}}, FromToCase{"ZeroTo", {1, 0, 0}, {0, 0, 0}},
                      FromToCase{"Same", {1, 0, 0}, {2, 0, 0}}, FromToCase{"RightToUp", {1, 0, 0}, {0, 1, 0}},
                      FromToCase{"OppositeX", {1, 0, 0}, {-1, 0, 0}},
                      FromToCase{"OppositeY", {0, 1, 0}, {0, -1, 0}},
                      FromToCase{"OppositeSkew", {1, 2, 3}, {-1, -2, -3}},
                      FromToCase{"Arbitrary", {0.3f, -1, 2}, {-4, 0.5f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, FromToOppositeIsHalfTurnAboutPerpendicularAxis) {
  Quaternion q = Quaternion::FromToRotation(Vector3::right, Vector3::left);
  float angle;
  Vector3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 180.0f, 1e-3f);
  // Any axis perpendicular to right gives a valid half turn, so the test does not ask for a
  // particular one.
  EXPECT_NEAR(Vector3::Dot(axis, Vector3::right), 0.0f, 1e-5f);
}

// ---- LookRotation ----

TEST(Math, LookRotationFacesForwardAndKeepsUp) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
  Quaternion q = Quaternion::LookRotation({1, 0, 1}, Vector3::up);
  ExpectNear(q * Vector3::forward, Vector3{1, 0, 1}.normalized());
  // This forward is horizontal, so up can be kept exactly; a tilted forward would tilt up with it.
  ExpectNear(q * Vector3::up, Vector3::up);
  // Up parallel to forward still gives a proper rotation.
  Quaternion p = Quaternion::LookRotation(Vector3::up, Vector3::up);
  ASSERT_TRUE(Finite(p));
  ExpectNear(p * Vector3::forward, Vector3::up);
}

// ---- Euler ----

struct EulerCase {
  const char* name;
  Vector3 euler;
  Vector3 vin, vout;  // vin turned by Euler(euler)
};
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }
class EulerTest : public ::testing::TestWithParam<EulerCase> {};
// Different angle triples can describe the same rotation, for example -30 and 330 degrees, so the
// round trip compares quaternions and not the angles.
TEST_P(EulerTest, AppliesZThenXThenYAndRoundTrips) {
  const auto& c = GetParam();
  Quaternion q = Quaternion::Euler(c.euler);
  ExpectNear(q * c.vin, c.vout);
  Vector3 back = q.eulerAngles();
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(back[i], 0.0f);
    // The bound is strict: adding 360 to a tiny negative angle such as -1e-6 rounds to exactly 360
    // in float, which still has to wrap to 0.
    EXPECT_LT(back[i], 360.0f);
  }
  EXPECT_TRUE(Quaternion::Euler(back) == q) << back.x << " " << back.y << " " << back.z;
}
// GimbalUp pitches forward straight up, where the yaw of 30 no longer moves it. Mixed turns the
// zero vector, so only its round trip tells anything.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerTest,
    ::testing::Values(EulerCase{"YawQuarter", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      EulerCase{"PitchQuarter", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      EulerCase{"RollQuarter", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      // z first (right -> up), then x (up -> forward), then y (forward -> right).
                      EulerCase{"ZThenXThenY", {90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
                      EulerCase{"Negative", {-30, -45, -10}, {0, 0, 1},
                                Quaternion::AngleAxis(-45, {0, 1, 0}) * (Quaternion::AngleAxis(-30, {1, 0, 0}) *
                                                                         Vector3{0, 0, 1})},
                      EulerCase{"GimbalUp", {-90, 30, 0}, {0, 0, 1}, {0, 1, 0}},
                      EulerCase{"Mixed", {10, 200, 300}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Math, EulerAnglesReadsBackOrdinaryAngles) {
  // The triple (170, 200, 210) is the same rotation, so this also fixes which of the two forms is
  // returned.
  ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-2f);
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-2f);
}

// ---- Interpolation ----

TEST(Math, LerpsClampAndUnclampedDoesNot) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, 2.0f), {2, 2, 2});
  ExpectNear(Vector3::LerpUnclamped({0, 0, 0}, {2, 2, 2}, 2.0f), {4, 4, 4});
  Quaternion a = Quaternion::identity, b = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_TRUE(Quaternion::Slerp(a, b, 3.0f) == b);
  EXPECT_TRUE(Quaternion::Lerp(a, b, -1.0f) == a);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
  // RotateTowards takes a largest step in degrees, not a fraction: 30 of the 90 degrees are
  // turned, while 500 stops at b.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-2f);
  EXPECT_TRUE(Quaternion::RotateTowards(a, b, 500) == b);
}

TEST(Math, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 5), 1);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -1, 0.3f), -0.3f);
  // The target is 5 away, so a step of 1 covers a fifth of (0, 3, 4).
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 1), {0, 0.6f, 0.8f});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 9), {0, 3, 4});
  // Start and target coincide here, so the distance of 0 must not be used as a divisor.
  ExpectNear(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1});
}

// ---- Rounding ----

struct RoundCase {
  float in;
  int out;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.in << " -> " << c.out; }
class RoundTest : public ::testing::TestWithParam<RoundCase> {};
// Ties go to the even neighbour, so 1.5 and 2.5 both give 2; rounding halves up would give 3 for
// the second.
TEST_P(RoundTest, HalvesGoToEven) { EXPECT_EQ(Mathf::RoundToInt(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(Math, RoundTest,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{3.5f, 4}, RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2},
                                           RoundCase{-2.5f, -2}, RoundCase{2.4f, 2}, RoundCase{2.6f, 3},
                                           RoundCase{-2.6f, -3}));

// ---- Random ----

TEST(Math, RandomIntRangeExcludesMaxAndRepeatsPerSeed) {
  Random::InitState(42);
  std::set<int> seen;
  std::vector<int> first;
  // With 1000 draws from three values, a missing value practically means that it cannot be drawn.
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(0, 3);
    seen.insert(v);
    first.push_back(v);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  Random::InitState(42);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random::Range(0, 3), first[i]);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    // Float arguments pick the other overload, whose result may equal the upper bound.
    float f = Random::Range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
}

// ---- Matrices, gradients, bounds ----

TEST(Math, MatrixTrsInverseRoundTrips) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, -20), {2, 3, 0.5f});
  Vector3 p{0.3f, -4, 7};
  ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);
  // A direction ignores the translation, unlike a point.
  ExpectNear(Matrix4x4::Translate({1, 0, 0}).MultiplyVector({0, 1, 0}), {0, 1, 0});
  // Perspective maps the near plane to -1 and the far plane to +1.
  Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 1, 100);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-4f);
  // The projection looks along negative z. At z = -100 both clip z and w are 100, so the result of
  // 1 depends on MultiplyPoint dividing by w.
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

TEST(Math, GradientBlendsKeysAndHoldsEnds) {
  Gradient g;
  // Colours and alpha have separate key lists and are blended independently.
  g.colorKeys = {{Color::red, 0.0f}, {Color::blue, 1.0f}};
  g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
  EXPECT_TRUE(g.Evaluate(-1) == Color::red);
  EXPECT_TRUE(Gradient{}.Evaluate(0.3f) == Color::white);
}

TEST(Math, BoundsContainAndIntersect) {
  // The second argument is the full size, so this box spans -1 to 1 and the corner (1, 1, 1) still
  // counts as inside.
  Bounds b({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(b.Contains({1, 1, 1}));
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  // This box starts at 2 - 1 = 1 and only touches the first, which counts as intersecting. The
  // next starts at 3 - 0.95 = 2.05 and misses.
  EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(b.Intersects(Bounds({3, 0, 0}, {1.9f, 2, 2})));
  float d = 0;
  EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
  // The ray starts at x = -5 and enters at x = -1, hence a distance of 4.
  EXPECT_NEAR(d, 4.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
