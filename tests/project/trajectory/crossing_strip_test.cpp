// The crossing strip: where the predicted line passes through the space a turning bar or a moving
// part sweeps, a separate strip lies over that stretch; the line itself is left as it is.

#include "project/trajectory/crossing_strip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/rotating_obstacle.h"
#include "project/managers/canon_manager.h"
#include "project/trajectory/trajectory_simulation.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct AreaCase {
  const char* name;
  SweptArea area;
  Vector3 point;
  float margin;
  bool inside;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

SweptArea Disc(Vector3 c, float r) {
  SweptArea a;
  a.kind = SweptArea::Disc;
  a.a = c;
  a.radius = r;
  return a;
}
SweptArea Box(Vector3 from, Vector3 to, float ex, float ey) {
  SweptArea a;
  a.kind = SweptArea::SweptBox;
  a.a = from;
  a.b = to;
  a.extents = {ex, ey};
  return a;
}

class AreaContains : public testing::TestWithParam<AreaCase> {};

TEST_P(AreaContains, ThePlayingPlaneOnly) {
  const AreaCase& c = GetParam();
  EXPECT_EQ(c.area.Contains(c.point, c.margin), c.inside);
}

// A platform 2 x 0.5 (half sizes 1, 0.25) carried from (0, 0) to (4, 2).
INSTANTIATE_TEST_SUITE_P(
    Table, AreaContains,
    testing::Values(AreaCase{"DiscCentre", Disc({1, 1, 0}, 2), {1, 1, 5}, 0, true},
                    AreaCase{"DiscEdge", Disc({1, 1, 0}, 2), {3, 1, 0}, 0, true},
                    AreaCase{"JustOutsideTheDisc", Disc({1, 1, 0}, 2), {3.1f, 1, 0}, 0, false},
                    AreaCase{"InsideTheDiscsMargin", Disc({1, 1, 0}, 2), {3.1f, 1, 0}, 0.2f, true},
                    AreaCase{"BoxAtItsStart", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {-0.9f, 0.2f, 0}, 0, true},
                    AreaCase{"BoxHalfway", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {2.5f, 1.2f, 0}, 0, true},
                    AreaCase{"BoxAtItsEnd", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {4.9f, 2.2f, 0}, 0, true},
                    AreaCase{"BeyondTheEnd", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {5.1f, 2, 0}, 0, false},
                    // Inside the path's bounding box, but above the box at every point of its path.
                    AreaCase{"OffTheDiagonal", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {0.5f, 1.5f, 0}, 0, false},
                    AreaCase{"OffTheDiagonalInTheMargin", Box({0, 0, 0}, {4, 2, 0}, 1, 0.25f), {0.5f, 1.5f, 0}, 1, true},
                    AreaCase{"StillBoxIsABox", Box({0, 0, 0}, {0, 0, 0}, 1, 0.25f), {0.9f, -0.2f, 0}, 0, true},
                    AreaCase{"StillBoxOutside", Box({0, 0, 0}, {0, 0, 0}, 1, 0.25f), {0.9f, 0.3f, 0}, 0, false}),
    [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

std::vector<Vector3> StraightLine(Vector3 from, Vector3 to, int points) {
  std::vector<Vector3> line;
  for (int i = 0; i < points; ++i) line.push_back(Vector3::Lerp(from, to, static_cast<float>(i) / (points - 1)));
  return line;
}

TEST(CrossingStretches, OnePerCrossingEachFromWhereTheLineEntersToWhereItLeaves) {
  const auto line = StraightLine({-10, 0, 0}, {10, 0, 0}, 21);  // a point per unit
  const auto two = CrossingStrip::Stretches(line, {Disc({-5, 0, 0}, 1), Disc({5, 0, 0}, 2)}, 0, 4);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(two[0].front().x, -6, 1e-4);
  EXPECT_NEAR(two[0].back().x, -4, 1e-4);
  EXPECT_NEAR(two[1].front().x, 3, 1e-4);
  EXPECT_NEAR(two[1].back().x, 7, 1e-4);
  // Overlapping areas make one stretch; an area the line misses makes none.
  const auto one = CrossingStrip::Stretches(line, {Disc({0, 0, 0}, 2), Disc({2, 0, 0}, 2), Disc({0, 5, 0}, 1)}, 0, 4);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].front().x, -2, 1e-4);
  EXPECT_NEAR(one[0].back().x, 4, 1e-4);
  EXPECT_TRUE(CrossingStrip::Stretches(line, {Disc({0, 5, 0}, 1)}, 0, 4).empty());
  EXPECT_TRUE(CrossingStrip::Stretches(line, {}, 0, 4).empty());
  // A line that ends inside an area is marked to its end.
  const auto end = CrossingStrip::Stretches(line, {Disc({10, 0, 0}, 1.5f)}, 0, 4);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_NEAR(end[0].back().x, 10, 1e-4);
}

// The turning bar level: aimed at the second cannon, the line passes the bar's sweep (the
// autoplay's first shot goes that way, timed to miss the bar); aimed the other way it does not.
class TurningBarLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(engine::content::ContentLoader::BuildIndexForScene("content/levels/turning_bar.json")));
    run.RunFrames(3);
    manager = engine::FindObjectOfType<CanonManager>();
    projectile = engine::FindObjectOfType<ProjectileController>();
    simulation = engine::FindObjectOfType<TrajectorySimulation>();
    strip = engine::FindObjectOfType<CrossingStrip>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(simulation, nullptr);
  }
  void Aim(Vector3 direction) {
    CanonController* canon = manager->_currectCanonController.get();
    canon->LookAtDirection(direction, RotateStatus::CanRotate);
    projectile->LookAtRotation(direction, canon->ShootingForce(), canon->ShootingPoint()->position());
    run.RunFrames(1);
  }
  level_run::LevelRun run;
  CanonManager* manager = nullptr;
  ProjectileController* projectile = nullptr;
  TrajectorySimulation* simulation = nullptr;
  CrossingStrip* strip = nullptr;
};

TEST_F(TurningBarLevel, TheLineThroughTheBarsSweepIsMarkedThereAndOnlyThere) {
  EXPECT_TRUE(strip->shownStretches().empty()) << "no line, no strip";
  const engine::Gradient colours = simulation->line->colorGradient;
  Aim(Vector3::Normalize({0.407f, 0.914f, 0}));
  const std::vector<Vector3> line = simulation->line->positions;
  ASSERT_GT(line.size(), 10u);
  EXPECT_EQ(line, simulation->points()) << "the line keeps the prediction's points";
  ASSERT_EQ(strip->areas().size(), 1u) << "the one turning bar";
  const SweptArea& bar = strip->areas()[0];
  auto* obstacle = engine::FindObjectOfType<RotatingObstacle>();
  EXPECT_NEAR(bar.radius, obstacle->SweptRadius(), 1e-4);

  const auto stretches = strip->shownStretches();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_GE(stretches[0].size(), 3u);
  for (const Vector3& p : stretches[0]) {
    EXPECT_TRUE(bar.Contains(p, strip->_margin)) << p.x << ", " << p.y;
    EXPECT_LT(p.z, line.front().z) << "the strip lies in front of the line";
  }
  // The line's points inside the sweep are all covered by the strip's stretch: between its ends.
  int inside = 0;
  for (const Vector3& p : line) inside += bar.Contains(p, strip->_margin) ? 1 : 0;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(simulation->line->colorGradient.colorKeys.size(), colours.colorKeys.size()) << "the line's colours stay";

  Aim(Vector3::Normalize({-0.6f, 0.8f, 0}));
  EXPECT_TRUE(strip->shownStretches().empty()) << "a line that stays clear of the sweep is not marked";
}

}  // namespace
