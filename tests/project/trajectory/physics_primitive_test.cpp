// Code-built spheres and cubes get their one collider whether or not CreatePrimitive's hook adds it:
// with the content module's hook they keep exactly the hook's collider, without a hook (or with
// one that adds nothing) a sphere gets a SphereCollider of radius 0.5 and a cube a BoxCollider of
// size 1.

#include "project/trajectory/physics_primitive.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_test.h"

using engine::Vector3;

namespace {

struct Hooked {
  const char* name;
  bool clearHook;  // true: CreatePrimitive adds no collider
};
void PrintTo(const Hooked& c, std::ostream* os) { *os << c.name; }

class PhysicsPrimitive : public test_support::EngineTestWithParam<Hooked> {
 protected:
  void SetUp() override {
    test_support::EngineTestWithParam<Hooked>::SetUp();
    saved_ = engine::CreatePrimitiveHook();
    if (GetParam().clearHook) engine::SetCreatePrimitiveHook(nullptr);
  }
  void TearDown() override {
    engine::SetCreatePrimitiveHook(saved_);
    test_support::EngineTestWithParam<Hooked>::TearDown();
  }

 private:
  std::function<void(engine::GameObject&, engine::PrimitiveType)> saved_;
};

TEST_P(PhysicsPrimitive, ASphereHasOneSphereColliderOfTheMeshsRadius) {
  engine::GameObject* obj = CreatePhysicsPrimitive(engine::PrimitiveType::Sphere);
  ASSERT_EQ(obj->GetComponents<engine::SphereCollider>().size(), 1u);
  EXPECT_TRUE(obj->GetComponents<engine::BoxCollider>().empty());
  EXPECT_FLOAT_EQ(obj->GetComponent<engine::SphereCollider>()->radius(), 0.5f);
}

TEST_P(PhysicsPrimitive, ACubeHasOneBoxColliderOfSizeOne) {
  engine::GameObject* obj = CreatePhysicsPrimitive(engine::PrimitiveType::Cube);
  ASSERT_EQ(obj->GetComponents<engine::BoxCollider>().size(), 1u);
  EXPECT_TRUE(obj->GetComponents<engine::SphereCollider>().empty());
  const Vector3 size = obj->GetComponent<engine::BoxCollider>()->size();
  EXPECT_FLOAT_EQ(size.x, 1.0f);
  EXPECT_FLOAT_EQ(size.y, 1.0f);
  EXPECT_FLOAT_EQ(size.z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Hooks, PhysicsPrimitive,
                         testing::Values(Hooked{"WithTheContentHook", false}, Hooked{"WithoutAHook", true}),
                         [](const testing::TestParamInfo<Hooked>& info) { return std::string(info.param.name); });

}  // namespace
