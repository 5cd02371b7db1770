// The projectile: launch velocity, the distance check and the finish snap.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/managers/canon_manager.h"
#include "project/trajectory/trajectory_simulation.h"
#include "template/di/mono_di.h"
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
  Vector3 scale = {4, 2, 1};  // the platform's, at (10, 0, 0)
};
void PrintTo(const Snap& c, std::ostream* os) { *os << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")"; }

class FinishSnap : public ProjectileInLevel, public testing::WithParamInterface<Snap> {};

TEST_P(FinishSnap, SetPosition) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->_rigidbody->SetPosition(GetParam().from);
  projectile->_rigidbody->SetUseGravity(true);
  projectile->_rigidbody->SetVelocity({2, -3, 0});
  projectile->SetPosition({10, 0, 0}, GetParam().scale);
  ExpectNear(projectile->_rigidbody->position(), GetParam().expected, 2e-3f);
  ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_TRUE(projectile->_rigidbody->isKinematic()) << "placed on the finish, it stays put";
}

INSTANTIATE_TEST_SUITE_P(Table, FinishSnap,
                         testing::Values(Snap{{13, 0, 0}, {11.667f, 1.683f, 0}},  // from the right
                                         Snap{{7, 0, 0}, {8.333f, 0.017f, 0}},    // from the left
                                         Snap{{11, 0.5f, 0}, {11, 0.7f, 0}},      // already above it
                                         // Square across the platform's diagonal: the dot product is
                                         // exactly zero, which counts as the positive side.
                                         Snap{{8, 4, 0}, {11.667f, 1.683f, 0}},
                                         // Exactly half the diagonal (5) away counts as beside it.
                                         Snap{{15, 0, 0}, {12.5f, 4.183f, 0}, {6, 8, 1}}));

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

// Where the character faces after one frame in each flight state: along its velocity in flight
// (keeping the last facing when it does not move), +x on the finish, untouched when seated or
// stopped in lava.
struct Facing {
  const char* name;
  ProjectileStatus status;
  Vector3 velocity;
  Vector3 forward;  // where the character's forward points afterwards; zero = rotation unchanged
};
void PrintTo(const Facing& c, std::ostream* os) { *os << c.name; }

class FacingAfterAFrame : public ProjectileInLevel, public testing::WithParamInterface<Facing> {};

TEST_P(FacingAfterAFrame, FollowsTheFlightState) {
  const Facing& c = GetParam();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::Rigidbody* body = projectile->_rigidbody.get();
  body->SetUseGravity(false);
  body->SetPosition({100, 100, 0});
  body->SetVelocity(c.velocity);
  const Quaternion before = Quaternion::Euler(0, 0, 30);
  projectile->transform()->SetRotation(before);
  projectile->ProjectileStatus = c.status;
  run.RunFrames(1);
  const Quaternion after = projectile->transform()->rotation();
  if (c.forward == Vector3::zero) {
    EXPECT_NEAR(Quaternion::Angle(before, after), 0.0f, 1e-2f);
  } else {
    ExpectNear(after * Vector3::forward, c.forward, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FacingAfterAFrame,
    testing::Values(Facing{"FlyingUp", ProjectileStatus::ISFLY, {0, 5, 0}, {0, 1, 0}},
                    Facing{"FlyingDownRight", ProjectileStatus::ISFLY, {3, -4, 0}, {0.6f, -0.8f, 0}},
                    Facing{"FlyingAtRest", ProjectileStatus::ISFLY, Vector3::zero, Vector3::zero},
                    Facing{"OnTheFinish", ProjectileStatus::ISFINISH, Vector3::zero, {1, 0, 0}},
                    Facing{"Seated", ProjectileStatus::ISINCANON, {0, 5, 0}, Vector3::zero},
                    Facing{"InLava", ProjectileStatus::ISSTOP, {0, 5, 0}, Vector3::zero}),
    [](const testing::TestParamInfo<Facing>& info) { return std::string(info.param.name); });

// Every frame of a flight far from the camera asks it to track the character, not only the first;
// a seated character far from the camera asks nothing.
TEST_F(ProjectileInLevel, AFlightFarFromTheCameraAsksForTrackingEveryFrame) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  int tracked = 0;
  MonoDI::Instance()->signalBus()->Sub<OnTrackProjectile>(this, [&tracked](OnTrackProjectile) { ++tracked; });
  engine::Rigidbody* body = projectile->_rigidbody.get();
  body->SetUseGravity(false);
  body->SetVelocity(Vector3::zero);
  const Vector3 cam = engine::Camera::main()->transform()->position();
  body->SetPosition({cam.x + 40, cam.y + 30, 0});
  run.RunFrames(3);
  EXPECT_EQ(tracked, 0) << "seated";
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  run.RunFrames(3);
  EXPECT_EQ(tracked, 3);
}

// The seating signal moves the character to the cannon and turns its up axis onto the firing
// direction.
TEST_F(ProjectileInLevel, TheSeatingSignalMovesToTheCannonAndTurnsUpOntoTheFiringDirection) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto bus = MonoDI::Instance()->signalBus();
  for (Vector3 direction : {Vector3{0.6f, 0.8f, 0}, Vector3{-1, 0, 0}, Vector3{0, -1, 0}}) {
    projectile->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    bus->Fire(OnStartSetProjectileTransform{{7, 8, 0}, direction});
    ExpectNear(projectile->transform()->position(), {7, 8, 0});
    ExpectNear(projectile->transform()->rotation() * Vector3::up, direction, 1e-3f);
  }
}

// Aiming turns the character's up axis onto the aim and its own y axis a quarter turn further, so
// its forward points along the aim turned a quarter turn clockwise in the level's plane.
TEST_F(ProjectileInLevel, AimingTurnsUpOntoTheAimAndForwardAQuarterTurnOnAboutItsOwnY) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  struct Aim {
    Vector3 direction, up, forward;
  };
  for (const Aim& a : {Aim{{0, 1, 0}, {0, 1, 0}, {1, 0, 0}}, Aim{{-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
                       Aim{{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}, {0.8f, -0.6f, 0}}}) {
    projectile->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    projectile->LookAtRotation(a.direction, 10.0f, {0, 0, 0});
    const Quaternion q = projectile->transform()->rotation();
    ExpectNear(q * Vector3::up, a.up, 1e-3f);
    ExpectNear(q * Vector3::forward, a.forward, 1e-3f);
  }
}

// On its first frame a projectile takes the main camera and the prediction, and whatever its body
// was set to, it does not fall before its first shot.
TEST_F(ProjectileInLevel, TheFirstFrameTakesCameraAndPredictionAndSwitchesGravityOff) {
  engine::GameObject* go = engine::GameObject::Create("SecondProjectile");
  go->transform()->SetPosition({100, 100, 0});
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(true);
  auto* projectile = go->AddComponent<ProjectileController>();
  projectile->_rigidbody = body;
  run.RunFrames(1);
  EXPECT_FALSE(body->useGravity());
  EXPECT_EQ(projectile->_camera.get(), engine::Camera::main());
  EXPECT_EQ(projectile->_trajectorySimulation.get(), engine::FindObjectOfType<TrajectorySimulation>());
  EXPECT_NE(projectile->_trajectorySimulation.get(), nullptr);
  run.RunFrames(30);
  ExpectNear(go->transform()->position(), {100, 100, 0});
}

// A launch starts from nothing: whatever the body was doing (a drift, a suction tween's size) the
// character leaves at the aimed velocity, at its flight size, and the aiming line is emptied.
TEST_F(ProjectileInLevel, ALaunchFliesTheAimedVelocityAtTheFlightSizeAndEmptiesTheLine) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* prediction = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(prediction, nullptr);
  ASSERT_TRUE(prediction->line);
  engine::Rigidbody* body = projectile->_rigidbody.get();
  ASSERT_NEAR(body->mass(), 1.0f, 1e-6f);
  projectile->_projectileConfig.ShootingScale = 1.5f;
  projectile->transform()->SetLocalScale(projectile->StartingScale() * 0.5f);
  projectile->LookAtRotation({0.6f, 0.8f, 0}, 10.0f, projectile->transform()->position());
  ASSERT_GT(prediction->line->positionCount(), 0);
  body->SetVelocity({5, -3, 0});
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  ExpectNear(body->velocity(), {6, 8, 0});
  ExpectNear(body->position(), {100, 100, 0});
  EXPECT_TRUE(body->useGravity());
  ExpectNear(projectile->transform()->localScale(), projectile->StartingScale() * 1.5f);
  EXPECT_EQ(prediction->line->positionCount(), 0);
}

// A catch after an obstacle stopped the animator starts it again, with the fly flag off.
TEST_F(ProjectileInLevel, ACatchAfterAnObstacleStartsTheAnimatorAgain) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  ASSERT_TRUE(projectile->_animator);
  projectile->_animator->SetBool("IsFly", true);
  projectile->DisableAnimatorAfterObstacle();
  ASSERT_FALSE(projectile->_animator->enabled());
  projectile->DisableAnimation();
  EXPECT_TRUE(projectile->_animator->enabled());
  EXPECT_FALSE(projectile->_animator->GetBool("IsFly"));
}

// The level's effect of that name (the effects holder plays it).
engine::ParticleSystem* Effect(const char* name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  return go != nullptr ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}

// The finish right after a launch: the judged box goes off, a stopped animator runs again, the
// launch's pending fly flags never arrive, the camera closes in after a second and the win effect
// plays a second later one unit above the spine.
TEST_F(ProjectileInLevel, TheFinishCancelsTheFlyFlagsClosesTheCameraInAndPlaysTheWinAboveTheSpineAfterASecond) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* camera = engine::Camera::main()->GetComponent<CameraController>();
  engine::ParticleSystem* win = Effect("WinBurst");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(projectile->_boxCollider);
  ASSERT_TRUE(projectile->_projectileSpine);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  projectile->DisableAnimatorAfterObstacle();  // an obstacle on the way stopped the animator
  projectile->EnableFinishAnimation();
  EXPECT_FALSE(projectile->_boxCollider->enabled());
  EXPECT_TRUE(projectile->_animator->enabled());
  const Vector3 spine = projectile->_projectileSpine->position();
  run.RunFrames(2);
  EXPECT_FALSE(projectile->_animator->GetBool("IsFly"));
  EXPECT_TRUE(projectile->_animator->GetBool("IsFinish"));
  run.RunFrames(53);  // 0.92 s after the finish
  EXPECT_NE(camera->CameraStatus, CameraStatus::LookClose);
  EXPECT_FALSE(win->isPlaying());
  run.RunFrames(10);  // 1.08 s
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookClose);
  EXPECT_TRUE(win->isPlaying());
  ExpectNear(win->transform()->position(), spine + Vector3(0, 1, 0), 1e-3f);
}

// Lava: the flight state becomes stopped, gravity, animation and the spine's box go off, the
// lava effect plays at the spine and the camera holds one point a moment later.
TEST_F(ProjectileInLevel, LavaStopsEverythingPlaysTheLavaAtTheSpineAndTheCameraHoldsAPoint) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* camera = engine::Camera::main()->GetComponent<CameraController>();
  engine::ParticleSystem* lava = Effect("LavaSplash");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(lava, nullptr);
  auto* spineBox = projectile->_projectileSpine->GetComponent<engine::BoxCollider>();
  ASSERT_NE(spineBox, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  run.RunFrames(1);
  ASSERT_TRUE(projectile->_rigidbody->useGravity());
  ASSERT_TRUE(projectile->_animator->enabled());
  projectile->StopProjectile();
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISSTOP);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_FALSE(projectile->_animator->enabled());
  EXPECT_FALSE(spineBox->enabled());
  EXPECT_TRUE(lava->isPlaying());
  ExpectNear(lava->transform()->position(), projectile->_projectileSpine->position(), 1e-3f);
  run.RunFrames(15);  // 0.25 s
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtOnePoint);
}

// An obstacle: gravity and animation go off and the camera follows the character.
TEST_F(ProjectileInLevel, AnObstacleStopsGravityAndAnimationAndTheCameraFollows) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* camera = engine::Camera::main()->GetComponent<CameraController>();
  ASSERT_NE(camera, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  run.RunFrames(1);
  camera->CameraStatus = CameraStatus::LookAtCanon;
  ASSERT_TRUE(projectile->_rigidbody->useGravity());
  projectile->DisableAnimatorAfterObstacle();
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_FALSE(projectile->_animator->enabled());
  EXPECT_EQ(camera->CameraStatus, CameraStatus::LookAtProjectile);
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
}

// A catch puts time back to normal speed, has the trajectory dots reset, and unless it is the
// finish gives back the seated size; gravity is off and the body still.
TEST_F(ProjectileInLevel, ACatchRestoresTimeResetsTheDotsAndGivesBackTheSeatedSizeButTheFinishKeepsTheFlightSize) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  int resets = 0;
  MonoDI::Instance()->signalBus()->Sub<OnResetTrajectory>(this, [&resets](OnResetTrajectory) { ++resets; });
  for (bool isFinish : {false, true}) {
    projectile->_projectileConfig.ShootingScale = 1.5f;
    projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
    engine::Time::SetTimeScale(0.25f);
    projectile->DisableGravity(isFinish);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(projectile->_rigidbody->useGravity());
    ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
    ExpectNear(projectile->transform()->localScale(), projectile->StartingScale() * (isFinish ? 1.5f : 1.0f));
  }
  EXPECT_EQ(resets, 2);
}

// Without an effects holder in the level (or a spine), the loss and the win go on without their
// effects.
TEST_F(ProjectileInLevel, WithoutAnEffectsHolderOrASpineLavaAndTheWinGoOnWithoutEffects) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::Ref<engine::Transform> spine = projectile->_projectileSpine;
  for (bool withSpine : {true, false}) {
    projectile->_dataHandler = nullptr;
    projectile->_projectileSpine = withSpine ? spine : engine::Ref<engine::Transform>{};
    projectile->StopProjectile();
    EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISSTOP);
    projectile->EnableFinishAnimation();
    run.RunFrames(70);
    EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFINISH);
  }
  for (const engine::LogEntry& e : run.Log()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace
