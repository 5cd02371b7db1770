// Cannon aiming, firing direction and fire pulse, inside a loaded level 1 (the container and the
// services are in place; extra objects are created in it).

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

// Builds bare cannons out of three plain objects and checks how a controller's rotation, firing
// direction and scale react to its start, to a look direction and to the fire pulse. The direction
// from breech to muzzle serves as the measure of a turn, so the turning tests rely on the one that
// pins GetDirectionToShoot. Frames advance only when a test runs them, which keeps the timed
// results repeatable.
class CannonInLevel : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the bodies can rely on a loaded
    // level.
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

TEST_F(CannonInLevel, FiringDirectionIsUnitBreechToMuzzleWithZDropped) {
  ExpectNear(MakeCannon({0, 0, 0}, {3, 0, 4})->GetDirectionToShoot(), {0.6f, 0, 0});
  ExpectNear(MakeCannon({-0.5f, 0, 0}, {1, 0, 0})->GetDirectionToShoot(), {1, 0, 0});
}

TEST_F(CannonInLevel, StartTurnsByTheStartingRotationAboutItsOwnZAxis) {
  CanonController* cannon = MakeCannon({-0.5f, 0, 0}, {1, 0, 0});
  cannon->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
  // Set before the first frame, because Start reads it there. It adds to the rotation already
  // present: 30 + 45 = 75 degrees, which fires along about (0.259, 0.966).
  cannon->StartingRotation = 45;
  run.RunFrames(1);  // Start
  ExpectNear(cannon->GetDirectionToShoot(), {std::cos(75.0f * 3.14159265f / 180), std::sin(75.0f * 3.14159265f / 180), 0});
  // If the turn were repeated, three more frames would carry the cannon 45 degrees further each
  // time, to 210 instead of 75.
  run.RunFrames(3);  // only once
  ExpectNear(cannon->GetDirectionToShoot(), {std::cos(75.0f * 3.14159265f / 180), std::sin(75.0f * 3.14159265f / 180), 0});
}

struct Turn {
  Vector3 direction;
  RotateStatus status;
  Vector3 expectedFiring;  // firing direction after the turn; zero = rotation unchanged
};
// gtest finds this by argument-dependent lookup and prints the row in words instead of raw bytes,
// so it has to stay in the same namespace as Turn.
void PrintTo(const Turn& c, std::ostream* os) {
  *os << "towards (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ")"
      << (c.status == RotateStatus::CanRotate ? " while it can rotate" : " while it cannot rotate");
}

class CannonTurns : public CannonInLevel, public testing::WithParamInterface<Turn> {};

TEST_P(CannonTurns, LookAtDirection) {
  CanonController* cannon = MakeCannon({-0.5f, 0, 0}, {1, 0, 0});
  cannon->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
  const Quaternion before = cannon->transform()->rotation();
  cannon->LookAtDirection(GetParam().direction, GetParam().status);
  const Quaternion after = cannon->transform()->rotation();
  for (float c : {after.x, after.y, after.z, after.w}) EXPECT_FALSE(std::isnan(c));
  // Zero can mark an unchanged rotation because the directions expected after a real turn have
  // length 1.
  if (GetParam().expectedFiring == Vector3::zero) {
    EXPECT_NEAR(Quaternion::Angle(before, after), 0.0f, 1e-3f);
  } else {
    ExpectNear(cannon->GetDirectionToShoot(), GetParam().expectedFiring);
  }
}

// The locked row asks for the same direction as the first one, so the status alone accounts for
// the different result.
INSTANTIATE_TEST_SUITE_P(
    Table, CannonTurns,
    testing::Values(Turn{{0, 1, 0}, RotateStatus::CanRotate, {0, 1, 0}},
                    Turn{{0.6f, 0.8f, 0}, RotateStatus::CanRotate, {0.6f, 0.8f, 0}},
                    Turn{{-1, 0, 0}, RotateStatus::CanRotate, {-1, 0, 0}},
                    Turn{{0, 1, 0}, RotateStatus::CantRotate, Vector3::zero},
                    // The frame a touch begins: a zero drag keeps the aim, never a NaN rotation.
                    Turn{Vector3::zero, RotateStatus::CanRotate, Vector3::zero}));

TEST_F(CannonInLevel, FirePulseDoublesInPointTwoSecondsAndIsBackAtPointFour) {
  CanonController* cannon = MakeCannon({-0.5f, 0, 0}, {1, 0, 0});
  cannon->scaleCoeff = 2.0f;
  cannon->time = 0.2f;
  cannon->Animate();
  // Frames of 1/60 s: the grow tween ends about 12 frames in, the shrink tween about 12 later.
  int peakFrame = -1, backFrame = -1;
  // Forty frames leave room after the expected return at 24. A moment that is not met leaves its
  // counter at -1, which fails the range checks below.
  for (int f = 1; f <= 40; ++f) {
    run.RunFrames(1);
    const float s = cannon->transform()->localScale().x;
    if (peakFrame < 0 && std::fabs(s - 2.0f) < 1e-4f) peakFrame = f;
    if (peakFrame > 0 && backFrame < 0 && std::fabs(s - 1.0f) < 1e-4f) backFrame = f;
  }
  EXPECT_NEAR(peakFrame, 12, 2);
  EXPECT_NEAR(backFrame, 24, 3);
  ExpectNear(cannon->transform()->localScale(), {1, 1, 1}, 1e-4f);
}

}  // namespace
