// The catch detector: deaf after its own shot, finds the projectile through a child collider.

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
#include "tests/support/level_run.h"

using engine::Quaternion;
using engine::Vector3;
using level_run::ExpectNear;

namespace {

// Puts a cannon's detector into a real level and checks when it listens, what it accepts as the
// projectile and what a catch does. Contacts are sent by calling OnTriggerEnter directly, so the
// results don't depend on a flight reaching the cannon. The _canScan flag tells whether the
// detector listens: DetectorDisable clears it for a while, and so does a catch, which also makes
// the detector's cannon the manager's current one.
class DetectorInLevel : public testing::Test {
 protected:
  void SetUp() override {
    // A failed load is fatal here, so gtest skips the test body instead of running it on an empty
    // scene.
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  level_run::LevelRun run;
};

TEST_F(DetectorInLevel, DetectorIgnoresItsOwnShotForHalfASecond) {
  engine::GameObject* a = engine::GameObject::Find("Cannon A");
  auto* cannon = a->GetComponent<CanonController>();
  auto* detector = a->GetComponentInChildren<ProjectileDetector>();
  ASSERT_NE(detector, nullptr);
  detector->_canScan = true;
  cannon->DetectorDisable();
  EXPECT_FALSE(detector->_canScan);
  // At 60 frames a second the half second is 30 frames: 29 frames (0.483 s) must still be deaf,
  // and 31 (0.517 s) must listen again.
  run.RunFrames(29);
  EXPECT_FALSE(detector->_canScan);
  run.RunFrames(2);
  EXPECT_TRUE(detector->_canScan);
}

TEST_F(DetectorInLevel, DetectorFindsTheProjectileThroughAChildColliderAndThenStaysDeaf) {
  auto* manager = engine::FindObjectOfType<CanonManager>();
  engine::GameObject* b = engine::GameObject::Find("Cannon B");
  auto* detector = b->GetComponentInChildren<ProjectileDetector>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::GameObject* spine = projectile->_projectileSpine->gameObject();
  auto* spineBox = spine->GetComponent<engine::BoxCollider>();
  ASSERT_NE(spineBox, nullptr);
  // The collider handed over belongs to the spine's object, so the detector has to search from
  // there to reach the ProjectileController.
  detector->OnTriggerEnter(*spineBox);
  EXPECT_EQ(manager->_currectCanonController.get(), b->GetComponent<CanonController>());
  EXPECT_FALSE(detector->_canScan);
  // A second contact changes nothing.
  manager->_currectCanonController = engine::GameObject::Find("Cannon C")->GetComponent<CanonController>();
  // With Cannon C as the current one, a repeated takeover would show as a switch back to Cannon B.
  detector->OnTriggerEnter(*spineBox);
  EXPECT_EQ(manager->_currectCanonController->name(), "Cannon C");
}

TEST_F(DetectorInLevel, ACatchStopsTheFlightAndTheFlyAnimationAndSeatsTheProjectile) {
  engine::GameObject* b = engine::GameObject::Find("Cannon B");
  auto* detector = b->GetComponentInChildren<ProjectileDetector>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  run.RunFrames(1);
  ASSERT_TRUE(projectile->_animator->GetBool("IsFly"));
  // Tripled so that the last check can only pass if the catch itself restores the starting scale.
  // No frame runs after the contact, so its effects must be immediate.
  projectile->transform()->SetLocalScale(projectile->StartingScale() * 3.0f);
  detector->OnTriggerEnter(*projectile->_projectileSpine->GetComponent<engine::BoxCollider>());
  EXPECT_FALSE(projectile->_animator->GetBool("IsFly"));
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  ExpectNear(projectile->_rigidbody->velocity(), Vector3::zero);
  ExpectNear(projectile->transform()->localScale(), projectile->StartingScale());
}

// A body without a projectile on its object or an ancestor (a stray ball, a prediction dot) is
// ignored: no cannon takes over and the detector keeps listening for the projectile.
TEST_F(DetectorInLevel, ABodyWithoutAProjectileIsIgnoredAndTheDetectorStaysReady) {
  auto* manager = engine::FindObjectOfType<CanonManager>();
  engine::GameObject* b = engine::GameObject::Find("Cannon B");
  auto* detector = b->GetComponentInChildren<ProjectileDetector>();
  ASSERT_NE(detector, nullptr);
  // Listening is forced on, so that the body is turned down for what it is and not because the
  // detector is deaf.
  detector->_canScan = true;
  engine::GameObject* parent = engine::GameObject::Create("Stray");
  engine::GameObject* ball = engine::GameObject::Create("StrayBall");
  ball->transform()->SetParent(parent->transform(), false);
  auto* box = ball->AddComponent<engine::BoxCollider>();
  CanonController* before = manager->_currectCanonController.get();
  detector->OnTriggerEnter(*box);
  EXPECT_EQ(manager->_currectCanonController.get(), before);
  EXPECT_TRUE(detector->_canScan);
}

}  // namespace
