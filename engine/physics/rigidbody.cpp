/*
 * Links a game object's body to Bullet. Setters store their value in the component first, so it
 * outlasts the Bullet body; some then pass it on through PhysicsInternals or straight to body_.
 * Velocities are read from body_ when there is one and from the stored fields otherwise. Pose goes
 * through the transform, except for moves of a kinematic body in a world, which wait as a target
 * under hasTarget_.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/internals.h"

namespace engine {

// Defined here because the header only forward-declares the Bullet types held by unique_ptr, and
// destroying those members needs the full types.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Normally OnDisable has already taken the body out; this covers teardown without it.
  PhysicsInternals::Detach(*this, false);
}

void Rigidbody::OnEnable() { PhysicsInternals::Attach(*this); }
void Rigidbody::OnDisable() { PhysicsInternals::Detach(*this, true); }

void Rigidbody::SetMass(float value) {
  // Written as !(value > 0) so that NaN is rejected too, since every comparison with NaN is false.
  // Infinity needs the second test.
  if (!(value > 0) || !std::isfinite(value)) {
    Log::Warningf("PHYSICS: mass {} of '{}' is not a positive number; kept {}.", value, name(), mass_);
    return;
  }
  mass_ = value;
  PhysicsInternals::ApplySettings(*this);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  PhysicsInternals::ApplyGravity(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
  // Setting the same value again must not drop a pending move target.
  if (value == isKinematic_) return;
  isKinematic_ = value;
  // A target left from kinematic use would otherwise still be pending after the switch.
  hasTarget_ = false;
  PhysicsInternals::ApplySettings(*this);
}

// NaN fails the comparison and becomes 0, as negative values do.
void Rigidbody::SetDrag(float value) { drag_ = value > 0 ? value : 0.0f; }
void Rigidbody::SetAngularDrag(float value) { angularDrag_ = value > 0 ? value : 0.0f; }

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  constraints_ = value;
  PhysicsInternals::ApplySettings(*this);
}

Vector3 Rigidbody::velocity() const {
  return body_ != nullptr ? detail::FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
  velocity_ = value;
  // A kinematic body keeps the value in the field only, while velocity() goes on reading Bullet's.
  if (body_ != nullptr && !isKinematic_) body_->setLinearVelocity(detail::ToBt(value));
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ != nullptr ? detail::FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
  angularVelocity_ = value;
  if (body_ != nullptr && !isKinematic_) body_->setAngularVelocity(detail::ToBt(value));
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  if (body_ == nullptr) {
    // Not simulated: instantaneous modes still change the kept velocity; continuous ones need a step.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  btVector3 f = detail::ToBt(force);
  // Bullet divides by the mass, so the modes that ignore mass multiply by it first. With mass 2,
  // an Acceleration of 3 is applied as force 6, and 6 / 2 gives 3 again.
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(f); break;
    case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(f * mass_); break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_ || body_ == nullptr) return;
  btVector3 t = detail::ToBt(torque);
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(t); break;
    // The inverse of the inverse tensor is the inertia itself, which cancels Bullet's own
    // division. With inertia 0.5 about an axis, 4 becomes torque 2, and 2 / 0.5 is 4.
    case ForceMode::Acceleration: body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // Setting the velocity directly bypasses the angular factor that Bullet applies to torques,
      // so it is multiplied in here; an axis with factor 0 gains no spin.
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(Vector3 value) { transform()->SetPosition(value); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(Quaternion value) { transform()->SetRotation(value); }

void Rigidbody::MovePosition(Vector3 value) {
  if (!isKinematic_ || body_ == nullptr) {
    SetPosition(value);
    return;
  }
  // One flag covers both halves of the target, so the half not given is filled from the current
  // pose. If MoveRotation has already set a target, its rotation is kept.
  if (!hasTarget_) targetRotation_ = rotation();
  targetPosition_ = value;
  hasTarget_ = true;
}

void Rigidbody::MoveRotation(Quaternion value) {
  if (!isKinematic_ || body_ == nullptr) {
    SetRotation(value);
    return;
  }
  if (!hasTarget_) targetPosition_ = position();
  targetRotation_ = value.normalized();
  hasTarget_ = true;
}

std::vector<Collider*> Rigidbody::attachedColliders() const {
  // Works on a copy, so the caller's list does not change when colliders are attached or detached
  // later.
  std::vector<Collider*> out = parts_;
  out.insert(out.end(), triggers_.begin(), triggers_.end());
  return out;
}

// Combined masks are named beside the single bits: FreezePosition is 2 + 4 + 8 = 14,
// FreezeRotation 16 + 32 + 64 = 112 and FreezeAll 126.
ENGINE_REGISTER_ENUM(RigidbodyConstraints)
    .Value("None", RigidbodyConstraints::None)
    .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
    .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
    .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
    .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
    .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
    .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
    .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
    .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
    .Value("FreezeAll", RigidbodyConstraints::FreezeAll);

// Designer fields (private members, so the table is built by a friend of the class).
detail::Registration PhysicsInternals::RegisterRigidbody() {
  return Registry::Register<Rigidbody, Component>("Rigidbody")
      .Field("mass",        &Rigidbody::mass_)          // kg, default 1
      .Field("drag",        &Rigidbody::drag_)          // per second, default 0
      .Field("angularDrag", &Rigidbody::angularDrag_)   // per second, default 0.05
      .Field("useGravity",  &Rigidbody::useGravity_)    // default true
      .Field("isKinematic", &Rigidbody::isKinematic_)   // default false
      .Field("constraints", &Rigidbody::constraints_);  // frozen axes, default None
}
// Exists for its initialiser, which runs the registration during static initialisation.
[[maybe_unused]] static const detail::Registration kRigidbodyFields = PhysicsInternals::RegisterRigidbody();

}  // namespace engine
