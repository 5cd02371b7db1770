// Wind pushes and the prediction's own rules (step count, spacing, one hidden ball).

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "project/controllers/projectile_controller.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"
#include "project/trajectory/wind_area.h"
#include "project/trajectory/wind_reciever.h"
#include "tests/project/levels/level_run.h"

using engine::Vector3;

namespace {

// Wind tests load level 1, put a zone and a free body at the same spot away from the level's
// parts, step the physics world by hand and compare the body's velocity between steps. The
// prediction tests instead aim through the projectile, or store a launch in the hidden ball and
// call OnMove, then read back the recorded points and the line.
class Wind : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    world = &engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene());
  }
  // A zone far from the level's parts.
  engine::GameObject* Zone(Vector3 pos, Vector3 dir, float strength, bool withArea = true) {
    engine::GameObject* z = engine::GameObject::Create("Zone");
    z->SetTag("WindZone");
    z->transform()->SetPosition(pos);
    z->transform()->SetLocalScale({4, 4, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // Without the area the zone keeps its tag and trigger, so a body still overlaps it but finds
    // no direction or strength there.
    if (withArea) {
      auto* area = z->AddComponent<WindArea>();
      area->_direction = dir;
      area->strenght = strength;
    }
    return z;
  }
  // A free body with two colliders, like the projectile.
  engine::Rigidbody* Body(Vector3 pos, bool gravity) {
    engine::GameObject* b = engine::GameObject::Create("Body");
    b->transform()->SetPosition(pos);
    auto* rb = b->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(gravity);
    b->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    // The second collider makes one body overlap the zone twice, which would double the push if it
    // were counted per collider.
    b->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    b->AddComponent<WindReciever>();
    return rb;
  }
  void Step(int n) {
    // Stepping the world directly, without running frames, gives exactly n steps of 0.02 s; five
    // steps are 0.1 s.
    for (int i = 0; i < n; ++i) world->Simulate(0.02f);
  }
  level_run::LevelRun run;
  engine::PhysicsWorld* world = nullptr;
};

TEST_F(Wind, PushIsDirectionTimesStrengthTimesTheStepOncePerZoneAndStep) {
  Zone({100, 100, 0}, {1, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(1);  // enters
  // The baseline is read after the entering step, so the difference below covers exactly one step,
  // whatever entering added.
  const float vx = rb->velocity().x;
  Step(1);
  // Force (0.2, 0, 0) over 0.02 s on 1 kg: +0.004 per step, however many colliders overlap.
  EXPECT_NEAR(rb->velocity().x - vx, 0.004f, 1e-5f);
}

TEST_F(Wind, TwiceTheDirectionPushesTwiceAsHard) {
  Zone({100, 100, 0}, {2, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(1);
  const float vx = rb->velocity().x;
  Step(1);
  // The direction is not normalised: 2 * 10 * 0.02 gives a force of 0.4, and 0.4 over 0.02 s on 1
  // kg adds 0.008.
  EXPECT_NEAR(rb->velocity().x - vx, 0.008f, 1e-5f);
}

TEST_F(Wind, NoPushWithoutGravityUntilGravityComesOn) {
  Zone({100, 100, 0}, {1, 0, 0}, 10);
  engine::Rigidbody* rb = Body({100, 100, 0}, false);
  Step(3);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
  rb->SetUseGravity(true);
  // The body never left the zone, so the push has to start without a new trigger entry.
  Step(2);
  EXPECT_GT(rb->velocity().x, 0.0f);
}

TEST_F(Wind, AZoneWithoutWindAreaIsLoggedOnceAndSkipped) {
  engine::LogCapture log;
  Zone({100, 100, 0}, {1, 0, 0}, 10, false);
  engine::Rigidbody* rb = Body({100, 100, 0}, true);
  Step(5);
  // One message is expected across five steps and both colliders, so the report must not repeat
  // with each step or overlap.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "has no WindArea"), 1);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
}

TEST(Prediction, ReusesOneHiddenBallAndSpacesPointsMoreThanPointTwoApart) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::Scene* sub = engine::SceneManager::GetSceneByName("PhysicsScene1");
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sim->_hiddenBall);
  EXPECT_EQ(sim->_hiddenBall->name(), "HiddenBall");
  EXPECT_EQ(projectile->_ballActor.get(), sim->_hiddenBallActor.get());
  const int roots = sub->rootCount();
  EXPECT_EQ(roots, 2);  // the hidden ball and the geometry copy

  // Repeated aims must leave the root count at 2; a new ball for each aim would raise it to 5.
  for (int i = 0; i < 3; ++i) projectile->LookAtRotation({0.6f, 0.8f, 0}, 12, {1, 1, 0});
  EXPECT_EQ(sub->rootCount(), roots);
  const auto& pts = sim->points();
  // Enough points are required first, so that the spacing loop really compares neighbours.
  ASSERT_GT(pts.size(), 5u);
  for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(Vector3::Distance(pts[i - 1], pts[i]), 0.2f);
  EXPECT_LE(static_cast<int>(pts.size()), 100);
  EXPECT_EQ(sim->line->positionCount(), static_cast<int>(pts.size()));

  sim->DisableTrajectory();
  EXPECT_EQ(sim->line->positionCount(), 0);
  // The line is already empty here, so a count of 0 after the next aim shows that zero steps
  // record no points.
  sim->simulateFrame = 0;
  projectile->LookAtRotation({0.6f, 0.8f, 0}, 12, {1, 1, 0});
  EXPECT_EQ(sim->line->positionCount(), 0);
}

TEST(Prediction, AVelocityWithDepthIsFlattenedToThePlane) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  // The launch is stored before OnMove flies it; the depth of 9 is dropped on storing, and the
  // origin's depth is 0.
  sim->_hiddenBallActor->SetOriginAndVelocity({1, 1, 0}, {3, 4, 9});
  EXPECT_FLOAT_EQ(sim->_hiddenBallActor->velocity.z, 0.0f);
  sim->OnMove({1, 1, 0});
  for (const Vector3& p : sim->points()) EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

}  // namespace
