// The follow camera's phases in a loaded level 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/level_intro_glide.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

class Camera : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    camera = engine::Camera::main()->GetComponent<CameraController>();
    ASSERT_NE(camera, nullptr);
    // These cases start from the placed camera, after the level's opening shot.
    if (auto* intro = camera->GetComponent<LevelIntroGlide>()) intro->End();
    target = engine::GameObject::Create("GlideTarget")->transform();
  }
  level_run::LevelRun run;
  CameraController* camera = nullptr;
  engine::Transform* target = nullptr;
};

TEST_F(Camera, GlidesToTheCannonMinusTheOffsetAndKeepsItsDepth) {
  camera->transform()->SetPosition({0, 0, -22});
  target->SetPosition({5, 3, 0});
  camera->UpdatePosition(target, {0, -2, 10});
  run.RunFrames(120);
  const Vector3 p = camera->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.y, 5);
  EXPECT_FLOAT_EQ(p.z, -22);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtCanon);
}

TEST_F(Camera, AFastGlideLandsOnItsEndPointInsteadOfSwingingAroundIt) {
  camera->_speed = 500;  // 8.3 units per frame, far more than the 0.2 that could land by chance
  camera->transform()->SetPosition({0, 0, -22});
  target->SetPosition({3.3f, 1.1f, 0});
  camera->UpdatePosition(target, {0, 0, 22});
  run.RunFrames(3);
  EXPECT_FLOAT_EQ(camera->transform()->position().x, 3.3f);
  EXPECT_FLOAT_EQ(camera->transform()->position().y, 1.1f);
  EXPECT_EQ(camera->routineCount(), 0);
}

TEST_F(Camera, TrackingNeverLeavesTheCloseUp) {
  camera->CameraStatus = CameraStatus::LookClose;
  camera->SetTracking(OnTrackProjectile{});
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookClose);
  camera->CameraStatus = CameraStatus::LookAtCanon;
  camera->SetTracking(OnTrackProjectile{});
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile);
}

TEST_F(Camera, TheLavaFreezeIsCancelledByALaterGlide) {
  camera->OnDeathLookAtOnePoint();
  camera->UpdatePosition(target, {0, 0, 0});
  run.RunFrames(30);
  EXPECT_NE(camera->CameraStatus, CameraStatus::LookAtOnePoint);

  camera->CameraStatus = CameraStatus::LookAtProjectile;
  camera->OnDeathLookAtOnePoint();
  run.RunFrames(14);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtOnePoint);
}

TEST_F(Camera, AfterAWinItFollowsForOneSecondThenDolliesIn) {
  camera->GetCloseToProjectile();
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile);
  run.RunFrames(58);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile);
  run.RunFrames(4);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookClose);
  const float z = camera->transform()->position().z;
  run.RunFrames(6);
  EXPECT_GT(camera->transform()->position().z, z);
}

TEST_F(Camera, FollowingEasesFivePercentOfTheWayPerFrameInXAndYOnly) {
  camera->StopAllRoutines();  // no glide of the level start
  camera->transform()->SetPosition({0, 0, -10});
  target->SetPosition({10, 20, 3});
  camera->_projectileRoot = target;
  camera->CameraStatus = CameraStatus::LookAtProjectile;
  run.RunFrames(1);
  level_run::ExpectNear(camera->transform()->position(), Vector3(0.5f, 1.0f, -10));

  // LookAtRoot follows the other transform, at the same rate.
  engine::Transform* other = engine::GameObject::Create("Other")->transform();
  other->SetPosition({-9.5f, 1.0f, 0});
  camera->_projectile = other;
  camera->CameraStatus = CameraStatus::LookAtRoot;
  run.RunFrames(1);
  level_run::ExpectNear(camera->transform()->position(), Vector3(0.0f, 1.0f, -10));
}

TEST_F(Camera, HoldsStillWhileLookingAtACannonOrAtOnePoint) {
  camera->StopAllRoutines();  // no glide of the level start
  camera->transform()->SetPosition({1, 2, -10});
  target->SetPosition({10, 20, 0});
  camera->_projectileRoot = target;
  camera->_projectile = target;
  for (CameraStatus status : {CameraStatus::LookAtCanon, CameraStatus::LookAtOnePoint}) {
    camera->CameraStatus = status;
    run.RunFrames(5);
    level_run::ExpectNear(camera->transform()->position(), Vector3(1, 2, -10));
  }
}

TEST_F(Camera, TheCloseUpDolliesInAtAnEighthOfTheGlideSpeedUntilFiveUnitsFromAboveTheProjectile) {
  camera->StopAllRoutines();  // no glide of the level start
  camera->transform()->SetPosition({0, 0, -20});
  target->SetPosition({0, 0, 0});
  camera->_projectileRoot = target;
  camera->CameraStatus = CameraStatus::LookClose;
  run.RunFrames(1);
  const float step = 50.0f * 0.125f / 60.0f;
  EXPECT_NEAR(camera->transform()->position().z, -20 + step, 1e-4f);
  run.RunFrames(300);
  // It stops on the first frame within 5 units of (0, 2, 0): |z| < sqrt(25 - 4).
  const float z = camera->transform()->position().z;
  EXPECT_LT(z, -std::sqrt(21.0f) + step + 1e-4f);
  EXPECT_GT(z, -std::sqrt(21.0f));
  EXPECT_FLOAT_EQ(camera->transform()->position().x, 0);
  EXPECT_FLOAT_EQ(camera->transform()->position().y, 0);
}

TEST_F(Camera, TheLavaFreezeComesAFifthOfASecondLater) {
  camera->CameraStatus = CameraStatus::LookAtProjectile;
  camera->OnDeathLookAtOnePoint();
  run.RunFrames(11);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile);
  run.RunFrames(2);
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtOnePoint);
}

TEST_F(Camera, AGlideMovesAtItsSpeedAndEndsWithinATenthOfTheEndPoint) {
  camera->transform()->SetPosition({0, 0, -22});
  target->SetPosition({10, 0, 0});
  camera->CameraStatus = CameraStatus::LookAtProjectile;
  camera->UpdatePosition(target, {0, 0, 22});
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtCanon) << "a glide stops the following";
  const float first = camera->transform()->position().x;
  run.RunFrames(5);
  EXPECT_NEAR(camera->transform()->position().x - first, 5 * 50.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(camera->transform()->position().y, 0, 1e-5f);
  EXPECT_FLOAT_EQ(camera->transform()->position().z, -22);
  run.RunFrames(30);
  EXPECT_FLOAT_EQ(camera->transform()->position().x, 10);
  EXPECT_EQ(camera->routineCount(), 0);
}

}  // namespace

namespace {

// The whole path of a glide, frame by frame: Δt x speed a frame along the line, never a jump
// from further away, and a last short step that lands on the end point (4.5 units: five steps of
// 5/6 leave a third; 4.2: they leave less than the tenth at which the glide ends).
TEST_F(Camera, AGlidesPathStepsAtItsSpeedUpToTheEndPoint) {
  for (const float distance : {4.2f, 4.5f}) {
    SCOPED_TRACE(distance);
    camera->StopAllRoutines();
    camera->transform()->SetPosition({0, 0, -22});
    target->SetPosition({0.6f * distance, 0.8f * distance, 0});
    camera->UpdatePosition(target, {0, 0, 22});
    const float step = 50.0f / 60.0f;
    const Vector3 first = camera->transform()->position();
    EXPECT_NEAR(Vector3(first.x, first.y, 0).magnitude(), step, 1e-4f) << "the first step is taken at once";
    for (int frame = 1; frame <= 8; ++frame) {
      run.RunFrames(1);
      const Vector3 p = camera->transform()->position();
      const float expected = std::min(distance, step * static_cast<float>(frame + 1));
      EXPECT_NEAR(p.x, 0.6f * expected, 1e-3f) << "frame " << frame;
      EXPECT_NEAR(p.y, 0.8f * expected, 1e-3f) << "frame " << frame;
      EXPECT_FLOAT_EQ(p.z, -22);
    }
    EXPECT_EQ(camera->routineCount(), 0);
  }
}

TEST_F(Camera, AGlideThatStartsWithinATenthLandsExactlyOnTheEndPoint) {
  camera->transform()->SetPosition({2.05f, 1.0f, -22});
  target->SetPosition({2, 1, 0});
  camera->UpdatePosition(target, {0, 0, 22});
  run.RunFrames(1);
  EXPECT_FLOAT_EQ(camera->transform()->position().x, 2);
  EXPECT_FLOAT_EQ(camera->transform()->position().y, 1);
  EXPECT_FLOAT_EQ(camera->transform()->position().z, -22);
}

// A win stops what the camera was doing: a glide under way and a lava freeze both give way to
// the follow and the dolly.
TEST_F(Camera, AWinStopsAGlideAndALavaFreeze) {
  camera->transform()->SetPosition({0, 0, -22});
  target->SetPosition({40, 0, 0});
  camera->UpdatePosition(target, {0, 0, 22});
  camera->OnDeathLookAtOnePoint();
  camera->GetCloseToProjectile();
  EXPECT_EQ(camera->routineCount(), 1) << "only the win's wait runs";
  camera->_projectileRoot = nullptr;  // nothing to follow: the camera may only move by a glide
  const float x = camera->transform()->position().x;
  run.RunFrames(30);
  EXPECT_FLOAT_EQ(camera->transform()->position().x, x) << "the glide was stopped";
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile) << "no lava freeze";
}

// The close-up stops only once the camera is nearer than five units to the point above the
// projectile: exactly five still takes a step.
TEST_F(Camera, TheCloseUpStepsAtExactlyFiveUnitsAndStopsInsideThem) {
  camera->StopAllRoutines();  // no glide of the level start
  target->SetPosition({0, 0, 0});
  camera->_projectileRoot = target;
  camera->CameraStatus = CameraStatus::LookClose;
  const float step = 50.0f * 0.125f / 60.0f;
  struct Start {
    float z;
    bool steps;
  };
  for (const Start s : {Start{-5.0f, true}, Start{-4.99f, false}, Start{-5.2f, true}}) {
    camera->transform()->SetPosition({0, 2, s.z});  // level with the point above the projectile
    run.RunFrames(1);
    EXPECT_NEAR(camera->transform()->position().z, s.steps ? s.z + step : s.z, 1e-5f) << "from z = " << s.z;
  }
}

}  // namespace
