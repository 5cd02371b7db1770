// Built-in primitives made in code come with the collider that matches their mesh.
#include <gtest/gtest.h>
#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

// One primitive and the collider it should carry. With sphere set, boxSize is not looked at;
// otherwise it is the full size of the box along x, y and z, not half of it.
struct PrimitiveCase {
  PrimitiveType type;
  bool sphere;
  Vector3 boxSize;
};
// GoogleTest finds this through the namespace of PrimitiveCase, so it must stay beside the struct;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << PrimitiveTypeName(c.type); }

class PrimitiveColliders : public test_support::EngineTestWithParam<PrimitiveCase> {};

// Checks that the expected collider is there and that the other kind is absent. The ASSERT lines
// guard the pointers read after them.
TEST_P(PrimitiveColliders, MatchTheMesh) {
  GameObject* obj = CreatePrimitive(GetParam().type);
  ASSERT_NE(obj, nullptr);
  auto* sphere = obj->GetComponent<SphereCollider>();
  auto* box = obj->GetComponent<BoxCollider>();
  if (GetParam().sphere) {
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(box, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
  } else {
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sphere, nullptr);
    EXPECT_EQ(box->size(), GetParam().boxSize);
  }
}

// Cylinder and Capsule are both expected to carry a box 2 high, and Plane and Quad a box with no
// thickness along y and z respectively.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveColliders,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Sphere, true, {}},
                                           PrimitiveCase{PrimitiveType::Cube, false, {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Cylinder, false, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Capsule, false, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Plane, false, {10, 0, 10}},
                                           PrimitiveCase{PrimitiveType::Quad, false, {1, 1, 0}}));

// The collider takes part in the scene's physics: a ray down onto a primitive cube hits it.
class PrimitiveCollidersInTheWorldTest : public test_support::EngineTest {};

TEST_F(PrimitiveCollidersInTheWorldTest, ARayHitsAPrimitiveCube) {
  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  cube->transform()->SetPosition({0, 0, 0});
  RaycastHit hit;
  PhysicsWorld& world = Physics::GetWorld(*cube->scene());
  // No frame runs between placing the cube and casting, so the query itself must see the collider.
  // From y = 5 the top face is 4.5 away, within the limit of 10, and the hit lies at y = 0.5.
  EXPECT_TRUE(world.Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit, 10.0f, -1));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace engine
