/*
 * Steps an animator by hand and checks which state it picks and how that state's spin, bob or
 * pulse alters the transform. Bool parameters choose among the states in list order, and the
 * motion is laid over a base pose that takes in changes made by other code. Tests call Step(0)
 * first to enter a state without advancing its time, so later steps give exact phases.
 */
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class AnimatorTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    anim = GameObject::Create("Projectile")->AddComponent<Animator>();
    AnimatorState fly;
    fly.name = "Fly";
    fly.parameter = "IsFly";
    fly.spin = Vector3(0, 0, 90);
    AnimatorState finish;
    finish.name = "Finish";
    finish.parameter = "IsFinish";
    finish.pulse = Vector3(0.2f, -0.2f, 0.2f);
    finish.pulseSpeed = 1;
    finish.pulseOnce = true;
    // Idle names no parameter and stands last, so it serves when neither bool is set.
    AnimatorState idle;
    idle.name = "Idle";
    idle.bobHeight = 0.5f;
    idle.bobSpeed = 1;
    anim->states = {fly, finish, idle};
  }
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, BooleansDefaultToFalseAndSelectTheFirstMatchingState) {
  EXPECT_FALSE(anim->GetBool("IsFly"));
  anim->Step(0);
  EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
  anim->SetBool("IsFinish", true);
  anim->SetBool("IsFly", true);
  anim->Step(0);
  EXPECT_EQ(anim->GetCurrentStateName(), "Fly");  // listed first
  anim->SetBool("IsFly", false);
  anim->Step(0);
  EXPECT_EQ(anim->GetCurrentStateName(), "Finish");
  EXPECT_TRUE(anim->GetBool("IsFinish"));
}

TEST_F(AnimatorTest, SpinTurnsFromTheBaseAndGameRotationsBecomeTheNewBase) {
  anim->SetBool("IsFly", true);
  anim->Step(0);
  anim->Step(0.5f);
  // 90 degrees per second for 0.5 s.
  EXPECT_NEAR(Quaternion::Angle(anim->transform()->localRotation(), Quaternion::identity), 45.0f, 0.05f);
  // Game code points the projectile somewhere; the spin continues on top of that.
  const Quaternion aim = Quaternion::Euler(0, 90, 0);
  anim->transform()->SetLocalRotation(aim);
  anim->Step(0.5f);
  // The spin carries on instead of restarting: 45 + 45 = 90 degrees, measured from the new aim.
  EXPECT_NEAR(Quaternion::Angle(anim->transform()->localRotation(), aim), 90.0f, 0.05f);
}

TEST_F(AnimatorTest, PositionMovedByOthersIsKeptUnderTheBob) {
  anim->Step(0);
  anim->Step(0.25f);  // a quarter cycle: top of the bob
  EXPECT_NEAR(anim->transform()->localPosition().y, 0.5f, 1e-4);
  anim->transform()->SetLocalPosition({0, 10, 0});
  anim->Step(0.5f);  // three quarters: bottom
  // The position set from outside becomes the base as it stands, without taking off the bob of 0.5
  // then in effect: 10 - 0.5 = 9.5.
  EXPECT_NEAR(anim->transform()->localPosition().y, 9.5f, 1e-4);
}

TEST_F(AnimatorTest, SquashOnceReturnsToTheBaseScaleAndHolds) {
  anim->SetBool("IsFinish", true);
  anim->Step(0);
  anim->Step(0.25f);
  // A quarter cycle is the peak of the pulse: 1 - 0.2 in y and 1 + 0.2 in x.
  EXPECT_NEAR(anim->transform()->localScale().y, 0.8f, 1e-4);
  EXPECT_NEAR(anim->transform()->localScale().x, 1.2f, 1e-4);
  anim->Step(0.5f);
  // At 0.75 of a cycle a repeating sine would stretch y to 1.2; pulseOnce has ended by then.
  EXPECT_TRUE(anim->transform()->localScale() == Vector3::one);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePoseAlone) {
  anim->Step(0);
  anim->SetEnabled(false);
  anim->transform()->SetLocalPosition({0, 3, 0});
  // Uses the engine's own frames, because the enabled flag is what is under test, not Step.
  Engine::RunFrames(5);
  EXPECT_NEAR(anim->transform()->localPosition().y, 3.0f, 1e-6);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(AnimatorTest, StillStateDoesNotTouchTheTransform) {
  anim->states.clear();
  anim->Step(0);
  // Taken after the first Step, so only writes made by the later ones would count.
  const std::uint64_t version = anim->transform()->version();
  anim->Step(0.1f);
  anim->Step(0.1f);
  EXPECT_EQ(anim->transform()->version(), version);
}

}  // namespace
}  // namespace engine
