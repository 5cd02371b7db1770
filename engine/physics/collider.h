#pragma once
// Colliders: the shapes that take part in contacts, triggers and ray casts.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Scene;
class Transform;

/// Base of BoxCollider and SphereCollider. A collider belongs to the nearest enabled Rigidbody on
/// its object or an ancestor (it becomes part of that body's compound shape); without one it is a
/// static collider. It is in the physics world of its object's scene while it is enabled and its
/// object is active; disabling or destroying it takes it out silently (no exit events). Its shape
/// is scaled by the object's lossy scale. Each collider keeps its own friction and restitution
/// wherever it is (a body's part, a separate static, a child of the world's fixed compound).
class Collider : public Component {
 public:
  ~Collider() override;

  ///@{
  /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything. Default false.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  ///@}
  ///@{
  /// Centre of the shape in the object's local space (scaled with the object). Default (0, 0, 0).
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 value);
  ///@}

  ///@{
  /// The material every Bullet object has unless told otherwise.
  static constexpr float kDefaultFriction = 0.5f;
  static constexpr float kDefaultRestitution = 0.0f;
  ///@}

  ///@{
  /// Surface friction. A contact uses the product of both colliders' values (Bullet's rule, the
  /// product clamped to 10), so 0 on either side slides without friction. Default 0.5, the value
  /// Bullet gives every object. The content check refuses a negative one.
  float friction() const { return friction_; }
  void SetFriction(float value);
  ///@}
  ///@{
  /// Surface restitution (bounciness, 0 to 1): a contact uses the product of both colliders'
  /// values (Bullet's rule), so a bounce needs both sides above 0. Default 0, Bullet's: no bounce.
  float restitution() const { return restitution_; }
  void SetRestitution(float value);
  ///@}

  /// The body this collider is part of, or nullptr for a static collider (or when not in a world).
  Rigidbody* attachedRigidbody() const { return body_; }
  /// The world this collider is in, or nullptr while it is disabled or inactive.
  PhysicsWorld* world() const { return world_; }
  /// World-space bounding box of the shape as Bullet sees it (margin included); zero size when the
  /// collider is not in a world.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  /// Creates the Bullet shape for the given scale (the object's lossy scale).
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 lossyScale) const = 0;
  /// Resizes the shape in place for the given scale.
  virtual void ResizeShape(btCollisionShape& shape, Vector3 lossyScale) const = 0;
  /// Called by subclasses when a designer value that changes the shape was set.
  void ShapeChanged();

 private:
  friend struct PhysicsInternals;

  bool isTrigger_ = false;
  Vector3 center_;
  float friction_ = kDefaultFriction;
  float restitution_ = kDefaultRestitution;

  // Owned by the physics layer while the collider is in a world.
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;                  // attached body, nullptr for a static collider
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // separate statics and body-attached triggers only
  std::uint64_t seenVersion_ = 0;              // transform version last synchronised
  Vector3 seenScale_;
  Scene* scene_ = nullptr;                     // scene whose world it joined
  int slot_ = -1;                              // index in the world's static or fixed list
  bool fixed_ = false;                         // a child of the world's fixed compound (object_ empty)
};

/// One point of a contact between two solid colliders.
struct ContactPoint {
  Vector3 point;                   ///< world position, halfway between the two surfaces
  Vector3 normal;                  ///< unit normal pointing from the other collider towards this one
  float separation = 0;            ///< negative when penetrating (world units)
  Collider* thisCollider = nullptr;   ///< the receiving component's collider (valid for the call)
  Collider* otherCollider = nullptr;  ///< the collider on the other side (valid for the call)
};

/// What a component learns about a contact in OnCollisionEnter / OnCollisionExit. Seen from the
/// receiving side: collider() is the other one. Valid only during the call.
class Collision {
 public:
  /// The other collider.
  Collider* collider() const { return other_; }
  /// The other collider's body, or nullptr when it is static.
  Rigidbody* rigidbody() const;
  ///@{
  /// The other collider's game object and its transform.
  GameObject* gameObject() const;
  Transform* transform() const;
  ///@}
  /// This side's velocity minus the other side's (after the step), world units per second.
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  /// Up to four contact points (none in OnCollisionExit).
  const std::vector<ContactPoint>& contacts() const { return contacts_; }
  /// Contact points of this step (at most 4; none in OnCollisionExit).
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  /// Contact point i (0 <= i < contactCount()).
  const ContactPoint& GetContact(int i) const { return contacts_.at(static_cast<size_t>(i)); }

 private:
  friend struct PhysicsInternals;
  Collider* other_ = nullptr;
  Vector3 relativeVelocity_;
  std::vector<ContactPoint> contacts_;
};

}  // namespace engine
