// Built-in primitive shapes get the collider that matches their mesh. engine/render cannot name
// the physics colliders, so it offers a hook; this module links both and installs it when the
// program starts.
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"

namespace engine::content {
namespace {

// The mesh's extent at scale 1 (docs/render.md): a cube of 1, cylinder and capsule 1 wide and 2
// tall, a plane 10 x 10 facing +y, a quad 1 x 1 facing -z (the flat ones get a flat box).
Vector3 PrimitiveBoxSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return Vector3(1, 2, 1);
    case PrimitiveType::Plane: return Vector3(10, 0, 10);
    case PrimitiveType::Quad: return Vector3(1, 1, 0);
    case PrimitiveType::Sphere:
    case PrimitiveType::Cube: break;
  }
  return Vector3::one;
}

void AddPrimitiveCollider(GameObject& obj, PrimitiveType type) {
  if (type == PrimitiveType::Sphere) {
    obj.AddComponent<SphereCollider>();  // radius 0.5: the mesh's
    return;
  }
  obj.AddComponent<BoxCollider>()->SetSize(PrimitiveBoxSize(type));
}

const bool kPrimitiveCollidersInstalled = [] {
  SetCreatePrimitiveHook(AddPrimitiveCollider);
  return true;
}();

}  // namespace
}  // namespace engine::content
