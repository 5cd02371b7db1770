// The follow camera's phases in a loaded level 1.

#include <gtest/gtest.h>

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

}  // namespace
