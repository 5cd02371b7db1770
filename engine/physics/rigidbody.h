#pragma once
// Rigid bodies: mass, gravity, velocities, drag, forces and moves, simulated by Bullet.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;
class Scene;

/// How AddForce interprets its vector.
enum class ForceMode {
  Force,           ///< newtons, spread over the coming step: dv = F / m * dt
  Acceleration,    ///< units/s^2 over the coming step, mass ignored: dv = a * dt
  Impulse,         ///< newton-seconds, at once: dv = J / m
  VelocityChange,  ///< units/s, at once, mass ignored: dv = v
};

/// Axes a body may not move along or turn about (bit flags, combine with |).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// A body simulated by the physics world of its object's scene, while enabled and active. Its
/// shape is the compound of every enabled collider on its object and its descendants that has no
/// nearer body. The centre of mass is the object's origin.
///
/// Integration (one step of dt, Bullet's semi-implicit Euler, drag applied first):
///   v' = v * max(0, 1 - drag * dt) + (g + F / m) * dt,   x' = x + v' * dt
/// where F is the sum of the continuous forces added since the last step (and g is zero without
/// gravity). Angular velocity is damped the same way by angularDrag. After each step the body's
/// pose is written to the object's transform; a transform moved by code (or a tween) since the
/// last step teleports the body there before the next step, keeping its velocity.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  ///@{
  /// Kilograms, default 1; values <= 0 are logged and ignored.
  float mass() const { return mass_; }
  void SetMass(float value);
  ///@}
  ///@{
  /// Default true. Off: the global gravity does not act on this body.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  ///@}
  ///@{
  /// Default false. A kinematic body is moved only by code (MovePosition or its transform),
  /// pushes dynamic bodies and is not pushed; forces are ignored.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  ///@}
  ///@{
  /// Linear drag per second, default 0 (see the class comment for the formula); >= 0.
  float drag() const { return drag_; }
  void SetDrag(float value);
  ///@}
  ///@{
  /// Angular drag per second, default 0.05; >= 0.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  ///@}
  ///@{
  /// Frozen axes, default None.
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  ///@}

  ///@{
  /// World units per second.
  Vector3 velocity() const;
  void SetVelocity(Vector3 value);
  ///@}
  ///@{
  /// Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 value);
  ///@}

  /// Adds a force at the centre of mass (see ForceMode). Ignored by kinematic bodies.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// Adds a torque (the same modes, about world axes). Ignored by kinematic bodies.
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  /// The body's world position (its object's position).
  Vector3 position() const;
  /// Teleports the body and its object at once; velocity is kept.
  void SetPosition(Vector3 value);
  Quaternion rotation() const;
  void SetRotation(Quaternion value);
  /// Kinematic: moves to value during the next step (pushing what is in the way). Dynamic: as
  /// SetPosition.
  void MovePosition(Vector3 value);
  /// Kinematic: turns to value during the next step. Dynamic: as SetRotation.
  void MoveRotation(Quaternion value);

  /// The world this body is in, or nullptr while disabled or inactive.
  PhysicsWorld* world() const { return world_; }
  /// Colliders that make up the body's shape (solid ones), then its triggers.
  std::vector<Collider*> attachedColliders() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsInternals;

  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_;         // kept while not in a world
  Vector3 angularVelocity_;  // kept while not in a world

  // Owned by the physics layer while the body is in a world.
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> parts_;     // solid colliders, in the order of the compound's children
  std::vector<Collider*> triggers_;  // trigger colliders riding on this body
  bool partsBelow_ = false;          // some solid collider sits on a child object (RebuildCompound)
  std::uint64_t seenVersion_ = 0;    // transform version last synchronised
  Vector3 seenScale_;
  bool hasTarget_ = false;           // a kinematic MovePosition/MoveRotation is pending
  Vector3 targetPosition_;
  Quaternion targetRotation_;
  Vector3 lastPosition_;             // pose last exchanged with the transform
  Quaternion lastRotation_;
  std::array<float, 9> lastBasis_{};  // Bullet's rotation matrix when lastRotation_ was taken
  Vector3 stepStartVelocity_;       // velocity when the last step began (collision reports)
  bool targetMoved_ = false;         // the last step moved a kinematic body to its target
  Scene* scene_ = nullptr;           // scene whose world it joined
  int slot_ = -1;                    // index in the world's body list
};

}  // namespace engine
