// Wind streaks: in every shipped wind zone they stay inside the zone and run along its wind.

#include "project/trajectory/wind_streaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <ostream>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "project/trajectory/wind_area.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

// Time is an argument of StreakAt, so three seconds of each streak are sampled without running a
// frame between samples. Levels are taken from build index 1 up; index 0 is not visited.
TEST(WindStreaks, StayInsideTheirZoneAndRunAlongTheWindAtEveryMoment) {
  level_run::LevelRun run;
  int zones = 0;
  for (int level = 1; level < engine::SceneManager::sceneCountInBuildSettings(); ++level) {
    ASSERT_TRUE(run.LoadLevel(level));
    run.RunFrames(2);
    for (WindStreaks* s : engine::FindObjectsByType<WindStreaks>()) {
      if (s->gameObject()->scene() != engine::SceneManager::GetActiveScene()) continue;  // the hidden copy
      ++zones;
      const Vector3 scale = s->transform()->lossyScale();
      const Vector3 size = s->GetComponent<engine::BoxCollider>()->size();
      // Takes the box as centred on the object's position, unrotated and with positive scale, so
      // that half.x and half.y can serve directly as limits for the distance from c.
      const Vector3 c = s->transform()->position(), half = Vector3::Scale(size, scale) * 0.5f;
      // The z part of the wind is dropped before normalising, because streaks run in the xy plane.
      // A direction of (3, 0, 4) is expected to give streaks along (1, 0, 0).
      const Vector3 wind = Vector3::Normalize(Vector3(s->GetComponent<WindArea>()->Direction().x,
                                                      s->GetComponent<WindArea>()->Direction().y, 0));
      int drawn = 0;
      for (int i = 0; i < s->_count; ++i) {
        for (float t = 0; t < 3.0f; t += 0.05f) {
          Vector3 tail, head;
          // False means the streak is not shown at that moment; tail and head are then not to be
          // read.
          if (!s->StreakAt(i, t, tail, head)) continue;
          ++drawn;
          for (Vector3 p : {tail, head}) {
            EXPECT_LE(std::fabs(p.x - c.x), half.x + 1e-3f) << s->name() << " streak " << i << " at " << t;
            EXPECT_LE(std::fabs(p.y - c.y), half.y + 1e-3f) << s->name() << " streak " << i << " at " << t;
          }
          // Both vectors have unit length, so 0.999 allows about 2.6 degrees between streak and
          // wind. The order head minus tail matters: a streak pointing upwind would give -1.
          EXPECT_GT(Vector3::Dot(Vector3::Normalize(head - tail), wind), 0.999f) << s->name() << " streak " << i;
        }
      }
      // About 60 moments are sampled per streak, so on average each must be visible in more than a
      // third of them. The count is a total for the zone, not a limit on each single streak.
      EXPECT_GT(drawn, s->_count * 20) << s->name() << ": streaks are hardly ever drawn";
    }
  }
  // Without this the test would pass with nothing checked if no zone were found.
  EXPECT_GT(zones, 0) << "no shipped level has a wind zone with streaks";
}

// The lane at height 5 passes over a box that ends at height 1. At height 0.5 it enters at x = -1
// and leaves at x = 1, and since it starts at x = 0 with a unit direction, those are also the two
// results.
TEST(WindStreaks, ALaneThatMissesTheBoxIsEmpty) {
  float a = 0, b = 0;
  EXPECT_FALSE(WindStreaks::Clip({0, 5, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, a, b));
  ASSERT_TRUE(WindStreaks::Clip({0, 0.5f, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, a, b));
  EXPECT_FLOAT_EQ(a, -1);
  EXPECT_FLOAT_EQ(b, 1);
}

struct ClipCase {
  const char* name;
  // The lane is the points q + d * t, endless both ways, so t may be negative. The box reaches
  // from centre - half to centre + half.
  Vector3 q, d, centre, half;
  bool hits;
  // Values of t where the lane enters and leaves, with tmin below tmax whichever way d points.
  // Against the axis from x = 0.5, the lane is at 0.5 - t: it meets x = 1 at t = -0.5 and x = -1
  // at t = 1.5.
  float tmin, tmax;  // when it hits
};
// GoogleTest finds this by argument type, so it must stay in the same namespace as ClipCase.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class StreakClip : public testing::TestWithParam<ClipCase> {};

// The box is closed: a lane running along a face lies in it, a lane that only touches a corner
// has no length inside and misses.
TEST_P(StreakClip, GivesThePartOfTheLaneInsideTheBox) {
  const ClipCase& c = GetParam();
  // Starting values that no case expects, so a hit that leaves a or b unwritten fails.
  float a = 123, b = 456;
  ASSERT_EQ(WindStreaks::Clip(c.q, c.d, c.centre, c.half, a, b), c.hits);
  if (!c.hits) return;
  EXPECT_NEAR(a, c.tmin, 1e-5f);
  EXPECT_NEAR(b, c.tmax, 1e-5f);
}

// Makes the diagonal directions unit length, so t is a distance: the corner (1, 1) is reached from
// the middle at t = sqrt(2).
const float kDiag = std::sqrt(0.5f);
// Clip works in x and y alone: ToAnOffsetBox hits although its lane is at z = 5 and the box ends
// at z = 0.1. In TouchingOnlyACorner x allows t up to 0 and y allows t from 0, which leaves the
// single point t = 0 and counts as a miss. The case names become test names, so they must be
// unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lanes, StreakClip,
    testing::Values(ClipCase{"ThroughTheMiddle", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, -1, 1},
                    ClipCase{"AgainstTheAxis", {0.5f, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, -0.5f, 1.5f},
                    ClipCase{"ToAnOffsetBox", {0, 2, 5}, {1, 0, 0}, {3, 2, 0}, {1, 0.5f, 0.1f}, true, 2, 4},
                    ClipCase{"Upwards", {0.2f, -3, 0}, {0, 1, 0}, {0, 0, 0}, {1, 2, 1}, true, 1, 5},
                    ClipCase{"Diagonal", {0, 0, 0}, {kDiag, kDiag, 0}, {0, 0, 0}, {1, 1, 1}, true,
                             -std::sqrt(2.0f), std::sqrt(2.0f)},
                    ClipCase{"AlongTheTopFace", {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, -1, 1},
                    ClipCase{"AboveTheBox", {0, 1.01f, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, 0, 0},
                    ClipCase{"BesideTheBoxGoingUp", {2, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, false, 0, 0},
                    ClipCase{"TouchingOnlyACorner", {1, 1, 0}, {kDiag, -kDiag, 0}, {0, 0, 0}, {1, 1, 1}, false, 0, 0},
                    ClipCase{"PassingTheCorner", {1.5f, 1.5f, 0}, {kDiag, -kDiag, 0}, {0, 0, 0}, {1, 1, 1}, false, 0,
                             0}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// A wind zone made by hand, far from the level's own parts.
struct ZoneCase {
  const char* name;
  Vector3 scale;
  std::optional<Vector3> boxSize;  // no box: the object's scale is the zone
  // In the object's own units, so it grows with scale; ignored when there is no box.
  Vector3 boxCentre;
  Vector3 direction;
  int count;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

// Builds one zone at a time and works out from the case where its streaks belong, without asking
// WindStreaks. The helpers below refer to the zone made last.
class StreakZone : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  // Each call replaces zone and the expected box and directions, so a test that needs an earlier
  // zone must keep its own pointer to it.
  WindStreaks* Make(const ZoneCase& c, bool withArea = true) {
    zone = engine::GameObject::Create(c.name);
    zone->SetTag("WindZone");
    zone->transform()->SetPosition(kAt);
    zone->transform()->SetLocalScale(c.scale);
    if (c.boxSize) {
      auto* box = zone->AddComponent<engine::BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize(*c.boxSize);
      box->SetCenter(c.boxCentre);
    }
    if (withArea) {
      auto* area = zone->AddComponent<WindArea>();
      area->_direction = c.direction;
      area->strenght = 10;
    }
    // Added after the collider and the wind, and given its count before any frame runs. The tests
    // run at least one frame before they look at lines or streaks.
    auto* streaks = zone->AddComponent<WindStreaks>();
    streaks->_count = c.count;
    // The box the streaks must fill, worked out from the case.
    const Vector3 size = c.boxSize.value_or(Vector3::one), offset = c.boxSize ? c.boxCentre : Vector3::zero;
    // The offset is scaled like the box: an offset of (0.5, -0.25, 0) on an object of scale 2
    // moves the centre from (100, 100, 3) to (101, 99.5, 3).
    centre = kAt + Vector3::Scale(offset, c.scale);
    // A mirrored scale of -4 must still give a half width of 2; a negative half would make Inside
    // reject every point.
    half = Vector3(std::fabs(size.x * c.scale.x), std::fabs(size.y * c.scale.y), std::fabs(size.z * c.scale.z)) * 0.5f;
    wind = Vector3::Normalize(Vector3(c.direction.x, c.direction.y, 0));
    // The wind turned a quarter turn in the plane, still of unit length. A dot product with it
    // tells which lane a point is on, however far along the lane it is.
    across = Vector3(-wind.y, wind.x, 0);
    return streaks;
  }
  std::vector<engine::LineRenderer*> Lines() const {
    std::vector<engine::LineRenderer*> lines;
    for (int i = 0; i < zone->transform()->childCount(); ++i)
      if (auto* l = zone->transform()->GetChild(i)->GetComponent<engine::LineRenderer>()) lines.push_back(l);
    return lines;
  }
  bool Inside(Vector3 p) const {
    return std::fabs(p.x - centre.x) <= half.x + 1e-3f && std::fabs(p.y - centre.y) <= half.y + 1e-3f;
  }
  // True near the line of any of the four faces, even beyond the box, so it means something just
  // for points that already passed Inside. Either axis will do because a diagonal lane can enter
  // or leave through a side, the top or the bottom.
  bool OnTheBoxEdge(Vector3 p) const {
    return std::fabs(std::fabs(p.x - centre.x) - half.x) < 1e-3f || std::fabs(std::fabs(p.y - centre.y) - half.y) < 1e-3f;
  }
  // Depth 3 is more than any case's half depth, so a streak placed at z = 0 instead of relative to
  // its zone would fail the depth checks.
  static constexpr Vector3 kAt{100, 100, 3};
  level_run::LevelRun run;
  engine::GameObject* zone = nullptr;
  Vector3 centre, half, wind, across;
};

// The parameter is added in a subclass so that the plain tests further down can use StreakZone
// without one.
class StreakZones : public StreakZone, public testing::WithParamInterface<ZoneCase> {};

// Every streak runs along the wind in the playing plane, in front of the zone's middle, and over
// time sweeps its lane from the face where the wind enters to the face where it leaves; the lanes
// are one per streak, evenly spaced and centred across the zone.
TEST_P(StreakZones, CrossTheZoneBoxFromFaceToFaceOnEvenlySpacedLanes) {
  const ZoneCase& c = GetParam();
  WindStreaks* s = Make(c);
  run.RunFrames(1);
  std::vector<float> lanes;
  for (int i = 0; i < c.count; ++i) {
    // Extremes that the first drawn sample is bound to replace.
    float first = 1e9f, last = -1e9f, shortest = 1e9f;  // along the wind
    Vector3 entry, exit;
    std::optional<float> lane;
    // An upper bound for one crossing: no straight lane through the box is longer than its width
    // plus its height, and the tail needs one streak length more to clear the far face. Half as
    // much again is then sampled.
    const float period = (2 * (half.x + half.y) + s->_length) / s->_speed;
    for (float t = 0; t < period * 1.5f; t += 1.0f / 60) {
      // Far outside the zone, so a streak reported as drawn without its ends being written fails
      // Inside.
      Vector3 tail(1e6f, 0, 0), head(1e6f, 0, 0);
      if (!s->StreakAt(i, t, tail, head)) continue;
      ASSERT_TRUE(Inside(tail) && Inside(head)) << "streak " << i << " at " << t << " leaves the zone";
      EXPECT_FLOAT_EQ(tail.z, head.z);
      EXPECT_LT(tail.z, centre.z) << "behind the zone's middle";
      EXPECT_GT(tail.z, centre.z - half.z) << "outside the zone's box";
      const Vector3 along = head - tail;
      // Near a face the visible piece is cut short, but a piece under 0.05 is not drawn. This also
      // keeps the direction taken from it below meaningful.
      EXPECT_GE(along.magnitude(), 0.05f - 1e-4f);
      EXPECT_LE(along.magnitude(), s->_length + 1e-3f);
      shortest = std::min(shortest, along.magnitude());
      EXPECT_GT(Vector3::Dot(along.normalized(), wind), 0.9999f) << "streak " << i << " at " << t;
      const float offset = Vector3::Dot(tail - centre, across);
      if (lane) {
        EXPECT_NEAR(offset, *lane, 1e-3f) << "streak " << i << " leaves its lane";
      }
      lane = offset;
      // The comma keeps both assignments under the one if. The lowest tail is where the streak
      // came in and the highest head below is where it went out; absolute positions will do, as
      // they are just compared with each other.
      if (Vector3::Dot(tail, wind) < first) first = Vector3::Dot(tail, wind), entry = tail;
      if (Vector3::Dot(head, wind) > last) last = Vector3::Dot(head, wind), exit = head;
    }
    // Must stop the test here, since the lane is read below and reading an empty optional is
    // undefined.
    ASSERT_TRUE(lane.has_value()) << "streak " << i << " is never drawn";
    EXPECT_LT(shortest, 0.2f) << "streak " << i << " appears at full length instead of growing out of the face";
    EXPECT_TRUE(OnTheBoxEdge(entry)) << "streak " << i << " starts inside the zone, not at its face";
    EXPECT_TRUE(OnTheBoxEdge(exit)) << "streak " << i << " ends inside the zone, not at its face";
    lanes.push_back(*lane);
  }
  // Streak numbers need not follow the order of the lanes across the zone.
  std::sort(lanes.begin(), lanes.end());
  // How far the box extends from its centre across the wind. For the 5 by 3 zone with diagonal
  // wind it is 0.7071 * (2.5 + 1.5), about 2.83.
  const float reach = std::fabs(across.x) * half.x + std::fabs(across.y) * half.y;
  float sum = 0;
  for (float l : lanes) sum += l;
  EXPECT_NEAR(sum / c.count, 0.0f, 1e-3f) << "lanes are not centred across the zone";
  // Even lanes centred on the zone run from -L to L, which makes each gap 2L / (count - 1): five
  // lanes with the outermost at 1.6 would be 0.8 apart. With one lane the loop does not run, so
  // nothing is divided by zero.
  for (std::size_t k = 1; k < lanes.size(); ++k)
    EXPECT_NEAR(lanes[k] - lanes[k - 1], 2 * (lanes.back() - sum / c.count) / (c.count - 1), 1e-3f)
        << "uneven or shared lanes";
  // A single lane lies in the middle, at offset 0, and cannot reach towards the sides.
  if (c.count > 1) {
    EXPECT_GT(lanes.back(), 0.5f * reach) << "the lanes leave the zone's sides empty";
    EXPECT_LT(lanes.back(), reach);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, StreakZones,
    testing::Values(ZoneCase{"RightwardInALevelSizedZone", {4, 6, 2}, Vector3::one, Vector3::zero, {1, 0, 0}, 8},
                    ZoneCase{"BoxSizedAndOffsetOnItsObject", {2, 2, 2}, Vector3{3, 1.5f, 1}, Vector3{0.5f, -0.25f, 0},
                             {1, 0, 0}, 8},
                    ZoneCase{"NoBoxTheScaleIsTheZone", {4, 3, 1}, std::nullopt, Vector3::zero, {0, -1, 0}, 8},
                    ZoneCase{"Diagonal", {5, 3, 1}, Vector3::one, Vector3::zero, {1, 1, 0}, 8},
                    ZoneCase{"WindWithDepthRunsInThePlane", {4, 4, 2}, Vector3::one, Vector3::zero, {-2, 0, 3}, 8},
                    ZoneCase{"MirroredScale", {-4, 3, 1}, Vector3::one, Vector3::zero, {0, 2, 0}, 8},
                    ZoneCase{"OneStreak", {4, 4, 1}, Vector3::one, Vector3::zero, {1, 0, 0}, 1},
                    ZoneCase{"FiveStreaks", {4, 4, 1}, Vector3::one, Vector3::zero, {1, 0, 0}, 5},
                    ZoneCase{"TenStreaks", {4, 6, 1}, Vector3::one, Vector3::zero, {0, 1, 0}, 10}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// Where there is no wind to show, or no zone to show it in, nothing is drawn.
TEST_F(StreakZone, NoWindOrNoZoneDrawsNothing) {
  struct Case {
    ZoneCase zone;
    bool withArea;
    // Whether line objects are expected at all. A zone scaled to nothing still gets its eight,
    // which stay without points because no lane has any length in it; the other cases make none.
    bool linesMade;
  };
  for (const Case& c : {Case{{"WithoutWindArea", {4, 4, 1}, Vector3::one, {}, {}, 8}, false, false},
                        Case{{"StillAir", {4, 4, 1}, Vector3::one, {}, {0, 0, 0}, 8}, true, false},
                        Case{{"WindStraightIntoTheScreen", {4, 4, 1}, Vector3::one, {}, {0, 0, 1}, 8}, true, false},
                        Case{{"ZoneScaledToNothing", {0, 0, 0}, std::nullopt, {}, {1, 0, 0}, 8}, true, true},
                        Case{{"NoStreaksWanted", {4, 4, 1}, Vector3::one, {}, {1, 0, 0}, 0}, true, false}}) {
    SCOPED_TRACE(c.zone.name);
    WindStreaks* s = Make(c.zone, c.withArea);
    run.RunFrames(20);
    EXPECT_EQ(Lines().size(), c.linesMade ? 8u : 0u);
    for (engine::LineRenderer* l : Lines()) EXPECT_EQ(l->positionCount(), 0);
    // Eight indexes are asked for even when no streaks are wanted, so that case also covers
    // numbers past its count.
    for (int i = 0; i < 8; ++i)
      for (float t : {0.0f, 0.3f, 1.1f}) {
        Vector3 tail, head;
        EXPECT_FALSE(s->StreakAt(i, t, tail, head)) << "streak " << i << " at " << t;
      }
    // From here until the next Make, zone points to an object given up for destruction and must
    // not be used.
    engine::Destroy(zone);
    run.RunFrames(1);
  }
}

TEST_F(StreakZone, AskingForAStreakThatIsNotThereGivesNothing) {
  WindStreaks* s = Make({"Zone", {4, 4, 1}, Vector3::one, {}, {1, 0, 0}, 3});
  run.RunFrames(1);
  // Three streaks have the numbers 0 to 2, so these are one before the first, one past the last
  // and one beyond that.
  for (int i : {-1, 3, 4}) {
    Vector3 tail, head;
    for (float t : {0.0f, 0.5f}) EXPECT_FALSE(s->StreakAt(i, t, tail, head)) << "streak " << i;
  }
}

// The streaks are line strips of the zone's own: children of it (switching the zone off hides
// them), drawn in world space where StreakAt says, at the zone's width and colour with a
// transparent tail.
TEST_F(StreakZone, AreTheZonesOwnLinesDrawnWhereTheStreaksAre) {
  WindStreaks* s = Make({"Zone", {4, 6, 2}, Vector3::one, {}, {1, 0, 0}, 6});
  // Set before the first frame, so no frame runs with the default width and colour.
  s->_width = 0.2f;
  s->_color = engine::Color(0.2f, 0.4f, 0.6f, 0.5f);
  run.RunFrames(1);
  const std::vector<engine::LineRenderer*> lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  std::vector<bool> drawn(lines.size(), false);
  for (int frame = 0; frame < 60; ++frame) {
    run.RunFrames(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A streak between crossings has no points; reading its two positions would go past the end.
      if (lines[i]->positionCount() == 0) continue;
      drawn[i] = true;
      ASSERT_EQ(lines[i]->positionCount(), 2);
      const std::vector<Vector3> world = lines[i]->WorldPositions();
      EXPECT_TRUE(Inside(world[0]) && Inside(world[1])) << "line " << i << " is drawn outside the zone";
      // The stored and the world position agree just when the zone's transform is not applied. The
      // zone is scaled and stands at (100, 100, 3), so a line in local space would come out
      // elsewhere.
      EXPECT_EQ(world[0], lines[i]->GetPosition(0)) << "line " << i << " is not in world space";
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(drawn[i]) << "line never drawn";
    EXPECT_EQ(lines[i]->transform()->parent(), zone->transform());
    EXPECT_EQ(lines[i]->transform()->position(), zone->transform()->position());
    // The line may be between crossings by now; two points give it both ends to read width and
    // colour from. 0 is the tail and 1 the head.
    lines[i]->SetPositionCount(2);
    EXPECT_FLOAT_EQ(lines[i]->WidthAt(0), 0.2f);
    EXPECT_FLOAT_EQ(lines[i]->WidthAt(1), 0.2f);
    const engine::Color tail = lines[i]->ColorAt(0), head = lines[i]->ColorAt(1);
    EXPECT_EQ(head, s->_color) << "the head has the zone's colour";
    EXPECT_EQ(tail, engine::Color(0.2f, 0.4f, 0.6f, 0)) << "the tail fades out";
  }
  // Just the zone is switched off; the lines must follow through their parent.
  zone->SetActive(false);
  for (engine::LineRenderer* l : lines) EXPECT_FALSE(l->gameObject()->activeInHierarchy());
}

// Each frame every line shows its streak moving on, or nothing while the streak is between two
// crossings; a zone whose own renderer is off (the hidden prediction copy) makes no streaks, and
// switching the renderer off leaves the streaks as they were.
TEST_F(StreakZone, MoveEveryFrameAndRestartAfterEachCrossing) {
  WindStreaks* s = Make({"Zone", {4, 6, 2}, Vector3::one, {}, {0, 1, 0}, 8});
  // Added before the first frame and left on, so the streaks are made. The other tests have no
  // renderer on the zone and still get streaks: a missing one does not count as hidden.
  auto* renderer = zone->AddComponent<engine::MeshRenderer>();
  run.RunFrames(1);
  const std::vector<engine::LineRenderer*> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  std::vector<std::vector<Vector3>> before(lines.size());
  std::vector<int> moved(lines.size(), 0), hiddenAfterDrawn(lines.size(), 0);
  // The wind blows upwards, so a lane is 2 * half.y = 6 long. Two and a half times the crossing
  // time, at 60 frames a second, leaves room for streaks to end and start again.
  const int frames = static_cast<int>((2 * half.y + s->_length) / s->_speed * 60 * 2.5f);
  for (int frame = 0; frame < frames; ++frame) {
    run.RunFrames(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<Vector3> now = lines[i]->positions;
      ASSERT_TRUE(now.empty() || now.size() == 2) << "line " << i;
      // Compares two frames in a row that both show the streak; a reappearance after a gap is not
      // counted as a move.
      if (now.size() == 2 && before[i].size() == 2) {
        EXPECT_FALSE(now[0] == before[i][0] && now[1] == before[i][1]) << "line " << i << " stands still";
        ++moved[i];
      }
      // Counts the change from drawn to empty, so a gap of many frames counts once.
      if (now.empty() && !before[i].empty()) ++hiddenAfterDrawn[i];
      before[i] = now;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_GT(moved[i], frames / 2) << "line " << i;
    EXPECT_GE(hiddenAfterDrawn[i], 1) << "line " << i << " is never cleared between crossings";
  }
  renderer->SetEnabled(false);
  // One frame passes with the renderer off before the snapshot; the five after it must then change
  // nothing, whether a line was showing or empty.
  run.RunFrames(1);
  for (std::size_t i = 0; i < lines.size(); ++i) before[i] = lines[i]->positions;
  run.RunFrames(5);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->positions, before[i]) << "line " << i;

  // The next Make points zone, and with it Lines(), at the copy.
  engine::GameObject* first = zone;
  Make({"HiddenCopy", {4, 6, 2}, Vector3::one, {}, {0, 1, 0}, 8});
  // Switched off before any frame has run, so the copy is never updated while visible.
  zone->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
  run.RunFrames(3);
  EXPECT_TRUE(Lines().empty()) << "a zone drawn by no one shows streaks";
  // The first zone keeps its eight lines and has gained none from the copy.
  EXPECT_EQ(first->transform()->childCount(), 8);
}

}  // namespace
