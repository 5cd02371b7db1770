// Rotating obstacles: the angle over time, the rate check, the swept radius of the shipped bar and
// cross, and in a level: the turn follows AngleAt, and the arm deflects a flight the line did not
// foresee.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/rotating_obstacle.h"
#include "project/trajectory/trajectory_simulation.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Turn {
  float start, rate, t, angle;
};
void PrintTo(const Turn& c, std::ostream* os) { *os << "from " << c.start << " at " << c.rate << " deg/s for " << c.t << " s"; }

class ObstacleAngle : public testing::TestWithParam<Turn> {};

TEST_P(ObstacleAngle, IsStartPlusRateTimesTimeWithinAFullTurn) {
  const Turn& c = GetParam();
  EXPECT_NEAR(RotatingObstacle::Angle(c.start, c.rate, c.t), c.angle, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ObstacleAngle,
                         testing::Values(Turn{0, 90, 1, 90}, Turn{350, 20, 1, 10}, Turn{0, -90, 1, 270},
                                         Turn{30, 60, 0, 30}, Turn{0, 45, 8, 0}, Turn{-30, 0, 5, 330},
                                         Turn{0, 200, 3600.25f, 50}, Turn{0.5f, 0, 3, 0.5f},
                                         Turn{0, 0, 0, 0}, Turn{-1e-6f, 0, 0, 0}, Turn{-1e-20f, 0, 0, 0},
                                         Turn{360, 0, 0, 0}));

// However it is reached, the angle is within [0, 360): never 360 itself.
TEST(ObstacleAngleRange, StaysBelowAFullTurn) {
  for (float start : {-1e-20f, -1e-7f, -1e-6f, -2e-5f, 359.99999f, 720.0f, -360.0f})
    for (float rate : {0.0f, 45.0f, -45.0f}) {
      const float a = RotatingObstacle::Angle(start, rate, rate == 0.0f ? 0.0f : 8.0f);
      EXPECT_GE(a, 0.0f) << start << " at " << rate;
      EXPECT_LT(a, 360.0f) << start << " at " << rate;
    }
}

TEST(ObstacleRate, RefusesRatesAPlayerCannotRead) {
  EXPECT_EQ(RotatingObstacle::Validate(60), "");
  EXPECT_EQ(RotatingObstacle::Validate(-120), "");
  EXPECT_NE(RotatingObstacle::Validate(0), "");
  EXPECT_NE(RotatingObstacle::Validate(5), "");
  EXPECT_NE(RotatingObstacle::Validate(-400), "");
  // The limits themselves can be read.
  for (float rate : {10.0f, -10.0f, 240.0f, -240.0f}) EXPECT_EQ(RotatingObstacle::Validate(rate), "") << rate;
  for (float rate : {9.9f, -9.9f, 240.5f, -240.5f}) EXPECT_NE(RotatingObstacle::Validate(rate), "") << rate;

  level_run::LevelRun run;  // installs the shipped content root
  auto problems = engine::content::ContentLoader::CheckSceneText(R"({"objects": [
      {"template": "content/templates/rotating_cross.json",
       "overrides": [{"component": "RotatingObstacle", "fields": {"_degreesPerSecond": 1000}}]}]})",
                                                                 "content/levels/x.json");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].path, "/objects/0/overrides/0/fields/_degreesPerSecond");
}

// Level 1 with an obstacle placed across cannon A's first shot (outside the geometry).
bool LoadWithObstacle(level_run::LevelRun& run, const char* tpl, Vector3 at, float rate, float startAngle) {
  return run.LoadEditedLevel("content/levels/level1.json", [&](nlohmann::json& doc) {
    doc["objects"].push_back(
        {{"template", tpl},
         {"name", "Spinner Under Test"},
         {"transform", {{"position", {at.x, at.y, at.z}}}},
         {"overrides",
          {{{"component", "RotatingObstacle"},
            {"fields", {{"_degreesPerSecond", rate}, {"_startAngle", startAngle}}}}}}});
  });
}

// The angle about z, in [0, 360), that the obstacle's local x axis points at in the world.
float SeenAngle(const RotatingObstacle& o) {
  const Vector3 axis = o.transform()->TransformDirection(Vector3(1, 0, 0));
  return std::fmod(std::atan2(axis.y, axis.x) * 57.29578f + 360.0f, 360.0f);
}

RotatingObstacle* Obstacle() {
  engine::GameObject* o = engine::GameObject::Find("Spinner Under Test");
  return o ? o->GetComponent<RotatingObstacle>() : nullptr;
}

TEST(RotatingObstacleInALevel, SweptRadiusOfTheShippedBarAndCross) {
  struct Case {
    const char* tpl;
    float radius;
  };
  for (const Case& c : {Case{"content/templates/rotating_bar.json", std::hypot(2.5f, 0.225f)},
                        Case{"content/templates/rotating_cross.json", std::hypot(2.0f, 0.2f)}}) {
    level_run::LevelRun run;
    ASSERT_TRUE(LoadWithObstacle(run, c.tpl, {-5, 14, 0}, 60, 30));
    run.RunFrames(20);
    RotatingObstacle* o = Obstacle();
    ASSERT_NE(o, nullptr) << c.tpl;
    level_run::ExpectNear(o->Pivot(), Vector3(-5, 14, 0));
    // The same at any angle: the circle the arms sweep.
    EXPECT_NEAR(o->SweptRadius(), c.radius, 1e-3f) << c.tpl;
    run.RunFrames(17);
    EXPECT_NEAR(o->SweptRadius(), c.radius, 1e-3f) << c.tpl;
  }
}

TEST(RotatingObstacleInALevel, TurnsAsAngleAtForetells) {
  level_run::LevelRun run;
  ASSERT_TRUE(LoadWithObstacle(run, "content/templates/rotating_bar.json", {-5, 14, 0}, -75, 30));
  run.RunFrames(3);
  RotatingObstacle* o = Obstacle();
  ASSERT_NE(o, nullptr);
  const float expected = o->AngleAt(2.0f);
  run.RunFrames(120);
  EXPECT_NEAR(o->AngleAt(0), expected, 75.0f / 50.0f + 1e-3f);
  // The arm's world rotation is that angle about z.
  EXPECT_NEAR(SeenAngle(*o), o->AngleAt(0), 2.0f);
  // The shipped bar has a kinematic body: it turns through the physics step, so its arms move as a
  // solid with the turn rate (and push what they sweep) instead of jumping from angle to angle.
  auto* body = o->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->isKinematic());
  EXPECT_NEAR(body->angularVelocity().z, -75.0f * 3.14159265f / 180.0f, 1e-2f);
}

TEST(RotatingObstacleInALevel, DeflectsTheFlightThatThePredictionDidNotSee) {
  // Level 1's winning first shot flies from cannon A at (0, 0) to cannon B at (3.5, 6); a slow bar
  // standing across that path at (1.8, 3.2) bounces the character away from B.
  level_run::LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(LoadWithObstacle(run, "content/templates/rotating_bar.json", {1.8f, 3.2f, 0}, 10, 150));
  auto* prediction = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(prediction, nullptr);
  run.RunFrames(39);  // aiming, the last frame before the release
  // The prediction's copy holds only the geometry: no obstacle, so the line runs on through it.
  ASSERT_NE(prediction->_subScene, nullptr);
  for (int i = 0; i < prediction->_subScene->rootCount(); ++i)
    EXPECT_EQ(prediction->_subScene->GetRoot(i)->GetComponentsInChildren<RotatingObstacle>(true).size(), 0u);
  run.RunFrames(200);
  EXPECT_GT(run.FrameOf("GAME: shot from \"Cannon A\""), 0);
  EXPECT_EQ(run.FrameOf("GAME: \"Cannon B\" caught the projectile"), -1);
}

// Hand-built obstacles (no level needed): a pivot with arms as children.
class BuiltObstacle : public test_support::EngineTest {
 protected:
  RotatingObstacle* MakePivot(Vector3 at = {0, 0, 0}) {
    engine::GameObject* root = engine::GameObject::Create("Pivot");
    root->transform()->SetPosition(at);
    return root->AddComponent<RotatingObstacle>();
  }
  engine::GameObject* Arm(RotatingObstacle* o, Vector3 local, Vector3 euler = {0, 0, 0}) {
    engine::GameObject* arm = engine::GameObject::Create("Arm");
    arm->transform()->SetParent(o->transform(), false);
    arm->transform()->SetLocalPosition(local);
    arm->transform()->SetLocalEulerAngles(euler);
    return arm;
  }
};

// The swept circle reaches the farthest corner of a box arm, also when the box is tilted out of
// the playing plane so that its depth shows in x-y, whichever corner that is.
TEST_F(BuiltObstacle, SweptRadiusReachesTheFarthestCornerOfATiltedBox) {
  // A unit box 2 units to either side and 1 below the pivot, tilted 45 degrees about y either
  // way: its farthest corner is 2 + 0.5 (cos 45 + sin 45) across and 1.5 down.
  const float expected = std::hypot(2.0f + std::sqrt(0.5f), 1.5f);
  for (float side : {2.0f, -2.0f})
    for (float tilt : {45.0f, -45.0f}) {
      engine::Engine::Reset();
      RotatingObstacle* o = MakePivot({3, 4, 0});
      Arm(o, {side, -1, 0}, {0, tilt, 0})->AddComponent<engine::BoxCollider>();
      EXPECT_NEAR(o->SweptRadius(), expected, 1e-4f) << "side " << side << ", tilt " << tilt;
    }
}

// Only solid colliders count, spheres included; a small arm gives a small circle.
TEST_F(BuiltObstacle, SweptRadiusCountsSolidBoxesAndSpheresOnly) {
  RotatingObstacle* o = MakePivot({1, 1, 0});
  EXPECT_FLOAT_EQ(o->SweptRadius(), 0.0f) << "no arms";
  Arm(o, {0, 0, 0})->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(o->SweptRadius(), std::hypot(0.25f, 0.25f), 1e-4f);
  auto* ball = Arm(o, {0, 1.5f, 0})->AddComponent<engine::SphereCollider>();
  ball->SetRadius(0.5f);
  EXPECT_NEAR(o->SweptRadius(), 2.0f, 1e-4f) << "the ball's far side";
  Arm(o, {0, -6, 0})->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  auto* sensor = Arm(o, {7, 0, 0})->AddComponent<engine::BoxCollider>();
  sensor->SetIsTrigger(true);
  EXPECT_NEAR(o->SweptRadius(), 2.0f, 1e-4f) << "triggers do not sweep";
}

// Without a body the obstacle turns its transform, on the same clock as AngleAt.
TEST_F(BuiltObstacle, WithoutABodyItTurnsItsTransform) {
  RotatingObstacle* o = MakePivot();
  o->_degreesPerSecond = 90;
  o->_startAngle = 10;
  Arm(o, {1, 0, 0})->AddComponent<engine::BoxCollider>();
  engine::Engine::RunFrames(60);
  EXPECT_NEAR(SeenAngle(*o), o->AngleAt(0), 1e-2f);
  EXPECT_NEAR(SeenAngle(*o), 100.0f, 90.0f / 50.0f + 1e-3f);
}

}  // namespace
