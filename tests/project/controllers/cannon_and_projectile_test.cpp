// Cannon aiming, firing direction, fire pulse and catch detector; projectile launch, distance check
// and the finish snap. Each test runs inside a loaded level 1 so that the container and the
// services are in place; extra objects are created in it.

#include <gtest/gtest.h>

#include <cmath>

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
#include "tests/project/levels/level_run.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Drives the cannon and projectile controllers by setting their fields and calling their methods
// directly, then reads back transforms, rigid-body state, status and raised signals. After two
// warm-up frames a test builds a bare cannon or looks up the level's own objects by name or type.
// Timed effects advance through the fixture's run, while the finish zone checks step the physics
// world themselves.
class InLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  // A bare cannon with breech and muzzle at the given local points.
  CanonController* MakeCannon(Vector3 breech, Vector3 muzzle) {
    engine::GameObject* c = engine::GameObject::Create("TestCannon");
    auto* cannon = c->AddComponent<CanonController>();
    engine::GameObject* b = engine::GameObject::Create("Breech");
    b->transform()->SetParent(c->transform(), false);
    b->transform()->SetLocalPosition(breech);
    engine::GameObject* m = engine::GameObject::Create("Muzzle");
    m->transform()->SetParent(c->transform(), false);
    m->transform()->SetLocalPosition(muzzle);
    cannon->_startPosition = b->transform();
    cannon->_shootingPoint = m->transform();
    return cannon;
  }
  level_run::LevelRun run;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(InLevel, FiringDirectionIsUnitBreechToMuzzleWithZDropped) {
  // The offset (3, 0, 4) has length 5, so the unit vector is (0.6, 0, 0.8) and dropping z leaves
  // 0.6. Dropping z before dividing by the length would give 1 instead.
  ExpectNear(MakeCannon({0, 0, 0}, {3, 0, 4})->GetDirectionToShoot(), {0.6f, 0, 0});
  ExpectNear(MakeCannon({-0.5f, 0, 0}, {1, 0, 0})->GetDirectionToShoot(), {1, 0, 0});
}

struct Turn {
  Vector3 direction;
  RotateStatus status;
  Vector3 expectedFiring;  // firing direction after the turn; zero = rotation unchanged
};

class CannonTurns : public InLevel, public testing::WithParamInterface<Turn> {};

TEST_P(CannonTurns, LookAtDirection) {
  CanonController* cannon = MakeCannon({-0.5f, 0, 0}, {1, 0, 0});
  // The 30 degree start fires along about (0.87, 0.5), which matches no expected direction, so
  // both a turn that did nothing and a reset to no rotation show up.
  cannon->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
  const Quaternion before = cannon->transform()->rotation();
  cannon->LookAtDirection(GetParam().direction, GetParam().status);
  const Quaternion after = cannon->transform()->rotation();
  for (float c : {after.x, after.y, after.z, after.w}) EXPECT_FALSE(std::isnan(c));
  if (GetParam().expectedFiring == Vector3::zero) {
    EXPECT_NEAR(Quaternion::Angle(before, after), 0.0f, 1e-3f);
  } else {
    ExpectNear(cannon->GetDirectionToShoot(), GetParam().expectedFiring);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CannonTurns,
    testing::Values(Turn{{0, 1, 0}, RotateStatus::CanRotate, {0, 1, 0}},
                    Turn{{0.6f, 0.8f, 0}, RotateStatus::CanRotate, {0.6f, 0.8f, 0}},
                    Turn{{-1, 0, 0}, RotateStatus::CanRotate, {-1, 0, 0}},
                    Turn{{0, 1, 0}, RotateStatus::CantRotate, Vector3::zero},
                    // The frame a touch begins: a zero drag keeps the aim, never a NaN rotation.
                    Turn{Vector3::zero, RotateStatus::CanRotate, Vector3::zero}));

TEST_F(InLevel, FirePulseDoublesInPointTwoSecondsAndIsBackAtPointFour) {
  CanonController* cannon = MakeCannon({-0.5f, 0, 0}, {1, 0, 0});
  cannon->scaleCoeff = 2.0f;
  // The time is that of one tween, not of the whole pulse, so growing and shrinking together last
  // 0.4 s.
  cannon->time = 0.2f;
  cannon->Animate();
  // Frames of 1/60 s: the grow tween ends about 12 frames in, the shrink tween about 12 later.
  int peakFrame = -1, backFrame = -1;
  for (int f = 1; f <= 40; ++f) {
    run.RunFrames(1);
    const float s = cannon->transform()->localScale().x;
    if (peakFrame < 0 && std::fabs(s - 2.0f) < 1e-4f) peakFrame = f;
    // The scale is also 1 before the pulse, so the return counts only once the peak has been seen.
    if (peakFrame > 0 && backFrame < 0 && std::fabs(s - 1.0f) < 1e-4f) backFrame = f;
  }
  EXPECT_NEAR(peakFrame, 12, 2);
  EXPECT_NEAR(backFrame, 24, 3);
  ExpectNear(cannon->transform()->localScale(), {1, 1, 1}, 1e-4f);
}

TEST_F(InLevel, DetectorIgnoresItsOwnShotForHalfASecond) {
  engine::GameObject* a = engine::GameObject::Find("Cannon A");
  auto* cannon = a->GetComponent<CanonController>();
  auto* detector = a->GetComponentInChildren<ProjectileDetector>();
  ASSERT_NE(detector, nullptr);
  detector->_canScan = true;
  cannon->DetectorDisable();
  EXPECT_FALSE(detector->_canScan);
  // Half a second is 30 frames: after 29 (0.483 s) the detector is still off, and two more make 31
  // (0.517 s), when it must be on.
  run.RunFrames(29);
  EXPECT_FALSE(detector->_canScan);
  run.RunFrames(2);
  EXPECT_TRUE(detector->_canScan);
}

TEST_F(InLevel, DetectorFindsTheProjectileThroughAChildColliderAndThenStaysDeaf) {
  auto* manager = engine::FindObjectOfType<CanonManager>();
  engine::GameObject* b = engine::GameObject::Find("Cannon B");
  auto* detector = b->GetComponentInChildren<ProjectileDetector>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::GameObject* spine = projectile->_projectileSpine->gameObject();
  auto* spineBox = spine->GetComponent<engine::BoxCollider>();
  ASSERT_NE(spineBox, nullptr);
  // The handler is called directly with the spine's box, so no physics step is needed; the
  // detector has to get from that box to the projectile's controller.
  detector->OnTriggerEnter(*spineBox);
  EXPECT_EQ(manager->_currectCanonController.get(), b->GetComponent<CanonController>());
  EXPECT_FALSE(detector->_canScan);
  // A second contact changes nothing.
  manager->_currectCanonController = engine::GameObject::Find("Cannon C")->GetComponent<CanonController>();
  // With Cannon C put in as the current one, a contact that was still handled would switch the
  // manager back to Cannon B.
  detector->OnTriggerEnter(*spineBox);
  EXPECT_EQ(manager->_currectCanonController->name(), "Cannon C");
}

TEST_F(InLevel, LaunchVelocityIsDirectionTimesForceOverMass) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  // A mass other than 1 makes the division visible: 10 x 0.6 / 2 = 3 and 10 x 0.8 / 2 = 4.
  projectile->_rigidbody->SetMass(2.0f);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {0, 0, 0});
  ExpectNear(projectile->_rigidbody->velocity(), {3, 4, 0});
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  ExpectNear(projectile->transform()->localScale(), projectile->StartingScale() * projectile->_projectileConfig.ShootingScale);
}

TEST_F(InLevel, DistanceCheckIgnoresDepth) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  int tracked = 0;
  MonoDI::Instance()->signalBus()->Sub<OnTrackProjectile>(this, [&tracked](OnTrackProjectile) { ++tracked; });
  // The camera is 20 units away in depth. The point (3, 4) is 5 away in x and y but about 20.6 in
  // space, so counting depth would raise the signal for the second position too.
  engine::Camera::main()->transform()->SetPosition({0, 0, -20});
  projectile->transform()->SetPosition({3, 4, 0});
  projectile->CheckTheDistance();
  EXPECT_EQ(tracked, 1);
  // Here the flat distance is sqrt(9 + 15.21), about 4.92, just short of the 5 that raised the
  // signal, so the count stays at 1.
  projectile->transform()->SetPosition({3, 3.9f, 0});
  projectile->CheckTheDistance();
  EXPECT_EQ(tracked, 1);
}

struct Snap {
  Vector3 from;
  Vector3 expected;
};

class FinishSnap : public InLevel, public testing::WithParamInterface<Snap> {};

TEST_P(FinishSnap, SetPosition) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->_rigidbody->SetPosition(GetParam().from);
  projectile->SetPosition({10, 0, 0}, {4, 2, 1});
  ExpectNear(projectile->_rigidbody->position(), GetParam().expected, 2e-3f);
  ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
}

// In the first two rows x moves 4/3 towards 10, a third of the 4 passed in: 13 becomes 11.667 and
// 7 becomes 8.333. In the last row x is kept and y rises by 0.2.
INSTANTIATE_TEST_SUITE_P(Table, FinishSnap,
                         testing::Values(Snap{{13, 0, 0}, {11.667f, 1.683f, 0}},  // from the right
                                         Snap{{7, 0, 0}, {8.333f, 0.017f, 0}},    // from the left
                                         Snap{{11, 0.5f, 0}, {11, 0.7f, 0}}));    // already above it

}  // namespace

namespace {

// Flies the projectile down through `zones` "Finish" zones stacked below it; returns the speed
// left as a fraction of the entry speed.
float SpeedLeftAfterFinishZones(level_run::LevelRun& run, int zones) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  for (int i = 0; i < zones; ++i) {
    engine::GameObject* z = engine::GameObject::Create("SlowZone");
    z->SetTag("Finish");
    z->transform()->SetPosition({100, 100.0f - 3.0f * static_cast<float>(i), 0});
    z->transform()->SetLocalScale({4, 1, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  }
  engine::Rigidbody* body = projectile->_rigidbody.get();
  // The flight is staged without a launch, so the status is set by hand. Gravity goes off because
  // it would add speed and spoil the fraction.
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  body->SetUseGravity(false);
  body->SetPosition({100, 102, 0});
  body->SetVelocity({0, -10, 0});
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*projectile->gameObject()->scene());
  // Each zone adds 40 steps of 0.02 s, or 0.8 s. The speed is 4 after one zone and 1.6 after two,
  // so the extra time lets the slowed projectile reach the second.
  for (int i = 0; i < 40 * zones; ++i) world.Simulate(0.02f);
  (void)run;
  return -body->velocity().y / 10.0f;
}

// The projectile carries more than one collider; if each slowed it, the factor 0.4 would apply
// repeatedly and leave 0.16 or less.
TEST_F(InLevel, AFinishZoneSlowsTheFlightOnceWhateverNumberOfCollidersEnterIt) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 1), 0.4f, 1e-4f);
}

TEST_F(InLevel, TwoFinishZonesLeaveSixteenPercent) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 2), 0.16f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(InLevel, AnObstacleStopsGravityAndAnimationButTheFlightGoesOn) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* rules = projectile->GetComponent<CollisionController>();
  ASSERT_NE(rules, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  // Taken after the launch and compared after the contact with no frame between, so a difference
  // can come only from the rule.
  const Vector3 v = projectile->_rigidbody->velocity();
  rules->OnContact("Obstacle");
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_FALSE(projectile->_animator->enabled());
  ExpectNear(projectile->_rigidbody->velocity(), v);
  rules->OnContact("Untagged");
  EXPECT_EQ(run.Count("laval") + run.Count("FinishPlat"), 0);
}

}  // namespace
