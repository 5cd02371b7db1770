// The box shape's virtual functions are emitted here, and Bullet's inline btBoxShape::getPlane
// trips g++'s maybe-uninitialized analysis (a false positive inside the library's header).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/detail/shapes.h"

namespace engine {

namespace {
btVector3 HalfExtents(Vector3 size, Vector3 scale) {
  return btVector3(std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)) * 0.5f;
}
}  // namespace

void BoxCollider::SetSize(Vector3 value) {
  size_ = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 lossyScale) const {
  return std::make_unique<detail::ResizableBoxShape>(HalfExtents(size_, lossyScale));
}

void BoxCollider::ResizeShape(btCollisionShape& shape, Vector3 lossyScale) const {
  static_cast<detail::ResizableBoxShape&>(shape).SetHalfExtents(HalfExtents(size_, lossyScale));
}

detail::Registration PhysicsInternals::RegisterBoxCollider() {
  return Registry::Register<BoxCollider, Collider>("BoxCollider")
      .Field("size", &BoxCollider::size_);  // full edge lengths in local units, default (1, 1, 1)
}
[[maybe_unused]] static const detail::Registration kBoxColliderFields = PhysicsInternals::RegisterBoxCollider();

}  // namespace engine
