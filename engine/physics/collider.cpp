#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  // Normally OnDisable has already taken the collider out; this covers teardown without it.
  PhysicsInternals::Detach(*this);
}

void Collider::OnEnable() { PhysicsInternals::Attach(*this); }
void Collider::OnDisable() { PhysicsInternals::Detach(*this); }

void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  // A trigger and a solid are different Bullet objects: leave and join again (pairs start anew).
  if (world_ != nullptr) {
    PhysicsInternals::Detach(*this);
    PhysicsInternals::Attach(*this);
  }
}

void Collider::SetCenter(Vector3 value) {
  center_ = value;
  ShapeChanged();
}

void Collider::SetFriction(float value) {
  friction_ = value;
  PhysicsInternals::ApplyMaterial(*this);
}

void Collider::SetRestitution(float value) {
  restitution_ = value;
  PhysicsInternals::ApplyMaterial(*this);
}

void Collider::ShapeChanged() { PhysicsInternals::Reshape(*this); }

Bounds Collider::bounds() const {
  Bounds b;
  if (world_ == nullptr || shape_ == nullptr) return b;
  btVector3 lo, hi;
  if (object_ != nullptr) {
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
  } else {
    shape_->getAabb(PhysicsInternals::ShapePose(*this), lo, hi);
  }
  b.center = detail::FromBt((lo + hi) * 0.5f);
  b.size = detail::FromBt(hi - lo);
  return b;
}

Rigidbody* Collision::rigidbody() const { return other_ != nullptr ? other_->attachedRigidbody() : nullptr; }
GameObject* Collision::gameObject() const { return other_ != nullptr ? other_->gameObject() : nullptr; }
Transform* Collision::transform() const { return other_ != nullptr ? other_->transform() : nullptr; }

detail::Registration PhysicsInternals::RegisterCollider() {
  return Registry::Register<Collider, Component>("Collider")
      .Field("isTrigger",   &Collider::isTrigger_)     // overlap events only, no push; default false
      .Field("center",      &Collider::center_)        // local offset of the shape, default (0, 0, 0)
      .Field("friction",    &Collider::friction_)      // surface friction (product rule), default 0.5
      .Field("restitution", &Collider::restitution_);  // bounciness 0..1 (product rule), default 0
}
[[maybe_unused]] static const detail::Registration kColliderFields = PhysicsInternals::RegisterCollider();

}  // namespace engine
