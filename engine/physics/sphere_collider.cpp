/*
 * Supplies the Bullet sphere for a collider. Creation and resizing share one radius calculation,
 * so a resized shape matches a new one at the same scale.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/detail/shapes.h"

namespace engine {

namespace {
btScalar ScaledRadius(float radius, Vector3 scale) {
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  // Radius -0.5 at scale (2, -3, 1) gives 0.5 * 3 = 1.5. The floor keeps a zero radius or scale
  // from producing a sphere of no size.
  return std::max(1e-4f, std::fabs(radius) * s);
}
}  // namespace

void SphereCollider::SetRadius(float value) {
  radius_ = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 lossyScale) const {
  return std::make_unique<btSphereShape>(ScaledRadius(radius_, lossyScale));
}

void SphereCollider::ResizeShape(btCollisionShape& shape, Vector3 lossyScale) const {
  // The cast relies on CreateShape making a btSphereShape.
  static_cast<btSphereShape&>(shape).setUnscaledRadius(ScaledRadius(radius_, lossyScale));
}

detail::Registration PhysicsInternals::RegisterSphereCollider() {
  return Registry::Register<SphereCollider, Collider>("SphereCollider")
      .Field("radius", &SphereCollider::radius_);  // local units, default 0.5
}
[[maybe_unused]] static const detail::Registration kSphereColliderFields = PhysicsInternals::RegisterSphereCollider();

}  // namespace engine
