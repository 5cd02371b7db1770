// The autoplay shot planner: shape contact, and the search on a shipped level (what it leaves
// untouched, and how deadly parts, moving obstacles and moving targets change its choice).

#include "project/autoplay/shot_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/canon_controller.h"
#include "project/managers/canon_manager.h"
#include "project/trajectory/trajectory_simulation.h"
#include "tests/support/level_run.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

struct TouchCase {
  const char* what;
  autoplay::Shape shape;
  Vector3 ball;
  float pad;
  bool touches;
};

autoplay::Shape Box(Vector3 c, Vector3 half, float zDeg = 0) {
  autoplay::Shape s;
  s.center = c;
  s.half = half;
  s.rotation = Quaternion::Euler(0, 0, zDeg);
  return s;
}
autoplay::Shape Ball(Vector3 c, float r) {
  autoplay::Shape s;
  s.sphere = true;
  s.center = c;
  s.radius = r;
  return s;
}

TEST(ShapeTouches, SphereAgainstBoxesAndSpheres) {
  // A ball of radius 0.5 against a 2 x 2 x 2 box at the origin, the same box turned 45 degrees, and a
  // sphere of radius 1.
  const TouchCase cases[] = {
      {"face, just in", Box({0, 0, 0}, {1, 1, 1}), {1.49f, 0, 0}, 0, true},
      {"face, just out", Box({0, 0, 0}, {1, 1, 1}), {1.51f, 0, 0}, 0, false},
      {"face, out but within the pad", Box({0, 0, 0}, {1, 1, 1}), {1.6f, 0, 0}, 0.2f, true},
      {"corner of the plain box", Box({0, 0, 0}, {1, 1, 1}), {1.3f, 1.3f, 0}, 0, true},
      {"beyond the turned box's corner", Box({0, 0, 0}, {1, 1, 1}, 45), {1.3f, 1.3f, 0}, 0, false},
      {"tip of the turned box", Box({0, 0, 0}, {1, 1, 1}, 45), {1.85f, 0, 0}, 0, true},
      {"plain box's face only", Box({0, 0, 0}, {1, 1, 1}), {1.85f, 0, 0}, 0, false},
      {"sphere, in", Ball({0, 0, 0}, 1), {1.45f, 0, 0}, 0, true},
      {"sphere, out", Ball({0, 0, 0}, 1), {1.55f, 0, 0}, 0, false},
  };
  for (const TouchCase& c : cases) EXPECT_EQ(c.shape.Touches(c.ball, 0.5f, c.pad), c.touches) << c.what;
}

TEST(ShapeTouches, MovedTurnsAboutThePivotThenShifts) {
  const autoplay::Shape arm = Box({2, 0, 0}, {1, 0.1f, 0.1f});
  const autoplay::Shape up = arm.Moved({0, 0, 0}, Quaternion::Euler(0, 0, 90), {0, 0, 0});
  EXPECT_NEAR(up.center.x, 0, 1e-5f);
  EXPECT_NEAR(up.center.y, 2, 1e-5f);
  EXPECT_TRUE(up.Touches({0, 2.9f, 0}, 0.05f));  // the arm now lies along y
  EXPECT_FALSE(up.Touches({2.9f, 0, 0}, 0.05f));
  const autoplay::Shape shifted = arm.Moved({0, 0, 0}, Quaternion::identity, {0, 5, 0});
  EXPECT_NEAR(shifted.center.y, 5, 1e-5f);
}

// Level 1 with the projectile seated in its first cannon, nobody touching the screen.
class PlanOnLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.LoadLevel(engine::content::ContentLoader::BuildIndexForScene("content/levels/level1.json")));
    run_.RunFrames(30);
    manager_ = engine::FindObjectOfType<CanonManager>();
    sim_ = engine::FindObjectOfType<TrajectorySimulation>();
    ASSERT_NE(manager_, nullptr);
    ASSERT_NE(sim_, nullptr);
    ASSERT_TRUE(manager_->_currectCanonController);
    canon_ = manager_->_currectCanonController.get();
  }
  autoplay::LevelModel Model() { return autoplay::ReadLevel(*canon_, {}, 10.0f); }

  level_run::LevelRun run_;
  CanonManager* manager_ = nullptr;
  TrajectorySimulation* sim_ = nullptr;
  CanonController* canon_ = nullptr;
};

TEST_F(PlanOnLevel, FindsTheNextCannonWithoutTurningTheCannonOrMovingAnyBall) {
  const Quaternion turn = canon_->transform()->rotation();
  const Vector3 reference = sim_->ball->transform()->position();
  const Vector3 hidden = sim_->_hiddenBall->transform()->position();
  const std::int64_t mainSteps = engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene()).stepCount();

  const autoplay::ShotPlan plan = autoplay::PlanShot(*canon_, Model());
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.target, "Cannon B");
  EXPECT_EQ(plan.swept, 720);
  // The cannon's aim window is about 35 degrees wide (70 half-degree steps).
  EXPECT_GT(plan.windowDirections, 40);
  EXPECT_LT(plan.windowDirections, 100);
  EXPECT_LE(plan.windowDirections, plan.reaching);
  EXPECT_NEAR(plan.margin(), plan.reaching / 720.0, 1e-9);
  EXPECT_NEAR(std::hypot(plan.direction.x, plan.direction.y), 1.0f, 1e-5f);
  EXPECT_EQ(plan.delayFrames, autoplay::PlanOptions{}.minDelayFrames);  // nothing moves in level 1

  EXPECT_TRUE(canon_->transform()->rotation() == turn);
  level_run::ExpectNear(sim_->ball->transform()->position(), reference, 0);
  level_run::ExpectNear(sim_->_hiddenBall->transform()->position(), hidden, 1e-5f);
  EXPECT_EQ(engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene()).stepCount(), mainSteps);
}

TEST_F(PlanOnLevel, ADeadlyPartOnTheChosenPathMovesTheAimAway) {
  const autoplay::ShotPlan free = autoplay::PlanShot(*canon_, Model());
  ASSERT_TRUE(free.found);
  autoplay::LevelModel level = Model();
  // A lava ball two units out of the muzzle along the chosen direction.
  level.deadly.push_back(Ball(autoplay::MuzzleFor(*canon_, free.direction) + free.direction * 2.0f, 0.3f));
  const autoplay::ShotPlan blocked = autoplay::PlanShot(*canon_, level);
  ASSERT_TRUE(blocked.found);
  EXPECT_EQ(blocked.target, "Cannon B");
  EXPECT_LT(blocked.reaching, free.reaching);
  EXPECT_GT(std::fabs(blocked.degrees - free.degrees), 2.0f);
}

TEST_F(PlanOnLevel, AMovingObstacleOnThePathDelaysTheRelease) {
  const autoplay::ShotPlan free = autoplay::PlanShot(*canon_, Model());
  ASSERT_TRUE(free.found);
  autoplay::LevelModel level = Model();
  // An obstacle over the whole aim window for the first 150 frames (samples of 1/60 s), then gone.
  autoplay::Mover gate;
  gate.name = "gate";
  gate.shapes.push_back(Ball(autoplay::MuzzleFor(*canon_, free.direction) + free.direction * 1.5f, 2.5f));
  for (int j = 0; j < 700; ++j) gate.shift.push_back(j < 150 ? Vector3::zero : Vector3(100, 0, 0));
  level.movers.push_back(gate);
  const autoplay::ShotPlan timed = autoplay::PlanShot(*canon_, level);
  ASSERT_TRUE(timed.found);
  EXPECT_EQ(timed.target, "Cannon B");
  EXPECT_GE(timed.delayFrames, 145);  // released once the gate is gone (the first steps pass near it)
  EXPECT_LT(timed.delayFrames, 160);
  EXPECT_NEAR(timed.degrees, free.degrees, 1.0f);
}

TEST_F(PlanOnLevel, AMovingTargetIsMetWhereItWillBe) {
  autoplay::LevelModel level = Model();
  // Cannon B moves: far away until frame 200, then where it stands.
  autoplay::Mover target;
  target.name = "Moving B";
  target.target = true;
  for (auto it = level.cannons.begin(); it != level.cannons.end(); ++it)
    if (it->name == "Cannon B") {
      target.shapes.push_back(it->suction);
      level.cannons.erase(it);
      break;
    }
  ASSERT_EQ(target.shapes.size(), 1u);
  for (int j = 0; j < 700; ++j) target.shift.push_back(j < 200 ? Vector3(0, 40, 0) : Vector3::zero);
  level.movers.push_back(target);
  const autoplay::ShotPlan plan = autoplay::PlanShot(*canon_, level);
  ASSERT_TRUE(plan.found);
  EXPECT_EQ(plan.target, "Moving B");
  // It arrives once the target is there (200 frames from now); the flight's steps are physics steps.
  EXPECT_GE(plan.delayFrames / 60.0 + plan.arrivalStep * engine::Time::fixedDeltaTime(), 200 / 60.0 - 1e-3);
}

}  // namespace
