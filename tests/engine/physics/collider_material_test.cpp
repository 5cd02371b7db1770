// Collider friction and restitution: each collider keeps its own wherever it sits (a child of the
// world's fixed compound, a separate static, a body's part), set before or after it joined, and a
// contact combines both sides by Bullet's rules (products).

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Where the surface the ball meets sits.
enum class Placement {
  Fixed,     // a static solid that never moved: a child of the fixed compound
  Separate,  // a static solid that moved once: its own Bullet object
  Body,      // a part of a kinematic body
};

struct SurfaceCase {
  const char* name;
  Placement placement;
  bool setAfterJoining;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class SurfaceMaterial : public PhysicsTest, public ::testing::WithParamInterface<SurfaceCase> {
 protected:
  // A 20 x 1 x 20 floor whose top is at y = 0, placed as the case says, with the given material
  // (and beside it a default floor, so the fixed compound has more than one child).
  BoxCollider* Floor(float friction, float restitution) {
    const SurfaceCase& c = GetParam();
    Box("Other floor", {40, -0.5f, 0}, {20, 1, 20});
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* box = floor->GetComponent<BoxCollider>();
    if (!c.setAfterJoining) Material(*box, friction, restitution);
    if (c.placement == Placement::Body) {
      auto* rb = floor->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
    }
    if (c.placement == Placement::Separate) {
      floor->transform()->SetPosition({0, -0.5f - 1e-3f, 0});
      Step(1);
      floor->transform()->SetPosition({0, -0.5f, 0});
    }
    if (c.setAfterJoining) Material(*box, friction, restitution);
    return box;
  }
  static void Material(Collider& c, float friction, float restitution) {
    c.SetFriction(friction);
    c.SetRestitution(restitution);
  }
  // A ball resting on the floor, sliding along +x at 3 units per second, turning frozen.
  Rigidbody* SlidingBall() {
    auto* rb = Ball("Ball", {0, 0.25f, 0})->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({3, 0, 0});
    return rb;
  }
};

TEST_P(SurfaceMaterial, AFrictionlessSurfaceKeepsTheSlideGoing) {
  Floor(0.0f, 0.0f);
  Rigidbody* ball = SlidingBall();
  Step(50);
  EXPECT_NEAR(ball->velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(ball->position().x, 3.0f, 0.1f);
}

TEST_P(SurfaceMaterial, TheDefaultSurfaceBrakesTheSlideByBulletsHalfTimesHalf) {
  Floor(Collider::kDefaultFriction, Collider::kDefaultRestitution);
  Rigidbody* ball = SlidingBall();
  Step(25);
  // Coulomb friction 0.5 x 0.5 brakes by 0.25 g: 2.45 units per second per second.
  EXPECT_NEAR(ball->velocity().x, 3.0f - 0.25f * 9.81f * 0.5f, 0.1f);
}

TEST_P(SurfaceMaterial, ABouncySurfaceThrowsABouncyBallBackUp) {
  Floor(0.5f, 0.9f);
  auto* ball = Ball("Ball", {0, 1.0f, 0})->GetComponent<Rigidbody>();
  ball->GetComponent<SphereCollider>()->SetRestitution(1.0f);
  ball->SetVelocity({0, -5, 0});
  float highestAfterBounce = -1;
  bool bounced = false;
  for (int i = 0; i < 40; ++i) {
    Step(1);
    bounced = bounced || ball->velocity().y > 0;
    if (bounced) highestAfterBounce = std::max(highestAfterBounce, ball->position().y);
  }
  ASSERT_TRUE(bounced);
  // It meets the floor at about 6.3 units per second and 0.9 x 1 of that comes back: a rise of
  // about 1.6 above the resting height 0.25.
  EXPECT_GT(highestAfterBounce, 1.4f);
}

TEST_P(SurfaceMaterial, NoBounceWhenTheBallHasNoRestitution) {
  Floor(0.5f, 0.9f);
  auto* ball = Ball("Ball", {0, 1.0f, 0})->GetComponent<Rigidbody>();
  ball->SetVelocity({0, -5, 0});
  float highestAfterContact = -1;
  for (int i = 0; i < 40; ++i) {
    Step(1);
    if (ball->position().y < 0.3f || highestAfterContact >= 0)
      highestAfterContact = std::max(highestAfterContact, ball->position().y);
  }
  // Only the push out of the floor's surface: no rise beyond a few hundredths.
  EXPECT_GE(highestAfterContact, 0.0f);
  EXPECT_LT(highestAfterContact, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceMaterial,
    ::testing::Values(SurfaceCase{"FixedChild", Placement::Fixed, false},
                      SurfaceCase{"FixedChildSetAfterJoining", Placement::Fixed, true},
                      SurfaceCase{"SeparateStatic", Placement::Separate, false},
                      SurfaceCase{"SeparateStaticSetAfterJoining", Placement::Separate, true},
                      SurfaceCase{"BodyPart", Placement::Body, false},
                      SurfaceCase{"BodyPartSetAfterJoining", Placement::Body, true}),
    [](const ::testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

using ColliderMaterial = PhysicsTest;

// Two parts of one body, one frictionless: the ball sliding under each part feels that part's own.
TEST_F(ColliderMaterial, ABodysPartsKeepTheirOwnMaterials) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 20});
  GameObject* sled = GameObject::Create("Sled", scene);
  auto* rb = sled->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  sled->transform()->SetPosition({0, 0.25f, 0});
  GameObject* iceRunner = GameObject::Create("Ice runner", scene);
  iceRunner->transform()->SetParent(sled->transform(), false);
  iceRunner->transform()->SetLocalPosition({-0.5f, 0, 0});
  iceRunner->AddComponent<SphereCollider>()->SetRadius(0.25f);
  iceRunner->GetComponent<SphereCollider>()->SetFriction(0.0f);
  GameObject* runner = GameObject::Create("Runner", scene);
  runner->transform()->SetParent(sled->transform(), false);
  runner->transform()->SetLocalPosition({0.5f, 0.5f, 0});  // off the floor
  runner->AddComponent<SphereCollider>()->SetRadius(0.25f);
  rb->SetVelocity({3, 0, 0});
  Step(50);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f) << "only the frictionless part touches the floor";

  // Lower the part with friction onto the floor: now it brakes.
  runner->transform()->SetLocalPosition({0.5f, 0, 0});
  Step(25);
  EXPECT_LT(rb->velocity().x, 2.9f);
}

TEST_F(ColliderMaterial, DefaultsAreBulletsOwn) {
  GameObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  const auto* box = floor->GetComponent<BoxCollider>();
  EXPECT_EQ(box->friction(), 0.5f);
  EXPECT_EQ(box->restitution(), 0.0f);
  EXPECT_EQ(btCollisionObject().getFriction(), Collider::kDefaultFriction);
  EXPECT_EQ(btCollisionObject().getRestitution(), Collider::kDefaultRestitution);
}

}  // namespace
}  // namespace engine::testing
