// The projectile: launch velocity, the distance check and the finish snap.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/managers/canon_manager.h"
#include "tests/support/level_run.h"

using engine::Quaternion;
using engine::Vector3;
using level_run::ExpectNear;

namespace {

class ProjectileInLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  level_run::LevelRun run;
};

TEST_F(ProjectileInLevel, LaunchVelocityIsDirectionTimesForceOverMass) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->_rigidbody->SetMass(2.0f);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {0, 0, 0});
  ExpectNear(projectile->_rigidbody->velocity(), {3, 4, 0});
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  ExpectNear(projectile->transform()->localScale(), projectile->StartingScale() * projectile->_projectileConfig.ShootingScale);
}

TEST_F(ProjectileInLevel, ALaunchTurnsTheFlyAnimationOnOneFrameLaterAndTheFinishTurnsItOff) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_TRUE(projectile->_animator);
  projectile->_animator->SetBool("IsFinish", true);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  EXPECT_FALSE(projectile->_animator->GetBool("IsFly")) << "the flags follow 0.01 s after the launch";
  run.RunFrames(1);
  EXPECT_TRUE(projectile->_animator->GetBool("IsFly"));
  EXPECT_FALSE(projectile->_animator->GetBool("IsFinish"));
  projectile->EnableFinishAnimation();
  EXPECT_TRUE(projectile->_animator->GetBool("IsFinish"));
  EXPECT_FALSE(projectile->_animator->GetBool("IsFly"));
  EXPECT_TRUE(projectile->_animator->enabled());
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFINISH);
  ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
}

TEST_F(ProjectileInLevel, DistanceCheckIgnoresDepth) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  int tracked = 0;
  MonoDI::Instance()->signalBus()->Sub<OnTrackProjectile>(this, [&tracked](OnTrackProjectile) { ++tracked; });
  engine::Camera::main()->transform()->SetPosition({0, 0, -20});
  projectile->transform()->SetPosition({3, 4, 0});
  projectile->CheckTheDistance();
  EXPECT_EQ(tracked, 1);
  projectile->transform()->SetPosition({3, 3.9f, 0});
  projectile->CheckTheDistance();
  EXPECT_EQ(tracked, 1);
}

struct Snap {
  Vector3 from;
  Vector3 expected;
};
void PrintTo(const Snap& c, std::ostream* os) { *os << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")"; }

class FinishSnap : public ProjectileInLevel, public testing::WithParamInterface<Snap> {};

TEST_P(FinishSnap, SetPosition) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->_rigidbody->SetPosition(GetParam().from);
  projectile->SetPosition({10, 0, 0}, {4, 2, 1});
  ExpectNear(projectile->_rigidbody->position(), GetParam().expected, 2e-3f);
  ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
}

INSTANTIATE_TEST_SUITE_P(Table, FinishSnap,
                         testing::Values(Snap{{13, 0, 0}, {11.667f, 1.683f, 0}},  // from the right
                                         Snap{{7, 0, 0}, {8.333f, 0.017f, 0}},    // from the left
                                         Snap{{11, 0.5f, 0}, {11, 0.7f, 0}}));    // already above it

// Level 1's winning second shot, released 16 frames after cannon B's catch while the suction
// tweens still run, flies the line it was aimed along and reaches cannon C.
TEST(ProjectileShot, ReleasedDuringTheSuctionItFliesThePredictedLine) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [
    {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
    {"frames": [20, 40], "pointer": "drag", "from": [270, 480], "to": [329.57, 617.66]},
    {"frames": [87, 90], "pointer": "drag", "from": [270, 480], "to": [196.59, 610.81]}
  ]})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(300);
  ASSERT_EQ(run.FrameOf("GAME: \"Cannon B\" caught the projectile"), 74);
  ASSERT_EQ(run.FrameOf("GAME: shot from \"Cannon B\""), 90);
  EXPECT_GT(run.FrameOf("GAME: \"Cannon C\" caught the projectile"), 90);
  EXPECT_EQ(run.Count("laval"), 0);
}

}  // namespace
