#pragma once
// The physics layer's private operations on bodies, colliders and worlds (engine/physics only).

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Scene;
class Transform;

/// Joins and leaves worlds, keeps Bullet and the transforms in step. Every function expects the
/// main thread.
struct PhysicsInternals {
  /// A collider enabled: joins the world of its scene, as part of its nearest body or as a static.
  static void Attach(Collider& c);
  /// Leaves its world silently (pairs forgotten, no exit events).
  static void Detach(Collider& c);
  /// A static collider in a world becomes a separate static object (a trigger, or a solid that
  /// moved) or a child of the world's fixed compound (a solid that has not moved).
  static void AddSeparateStatic(Collider& c);
  static void JoinFixed(Collider& c);
  static void LeaveFixed(Collider& c);
  /// Transform::WatchedChangeSerial() when every world's fixed colliders were last checked for a
  /// change of scene.
  static std::uint64_t& FixedSceneCheckSerial();
  /// A body enabled: joins the world of its scene and adopts the colliders below it.
  static void Attach(Rigidbody& rb);
  /// Leaves its world; its colliders go to the next body up, or become static, unless
  /// reattachColliders is false.
  static void Detach(Rigidbody& rb, bool reattachColliders);
  /// Re-reads a collider's designer values (centre, size, radius) into its Bullet shape.
  static void Reshape(Collider& c);
  /// Re-reads a collider's friction and restitution into Bullet: its own object, its body, or
  /// nothing for a child of the fixed compound (the contact callback reads the collider).
  static void ApplyMaterial(Collider& c);
  /// A body's Bullet material: its first solid part's; with parts of differing materials the
  /// body asks for the contact callback, which takes each part's own.
  static void ApplyBodyMaterial(Rigidbody& rb);
  /// Bullet's contact-added callback: each point's friction and restitution from the colliders
  /// that touch (compound children included), combined by Bullet's own rules.
  static bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                               const btCollisionObjectWrapper* b, int partB, int indexB);
  /// Re-reads mass, kinematic flag, gravity flag and constraints into the Bullet body.
  static void ApplySettings(Rigidbody& rb);
  /// Moves every body and collider of obj's subtree into the world of its current scene.
  static void Rehome(GameObject& obj);

  /// World pose of a collider's shape: its object's position plus the scaled centre, and rotation.
  static btTransform ShapePose(const Collider& c);
  /// Bullet pose of a body (its object's position and rotation).
  static btTransform BodyPose(const Rigidbody& rb);
  /// Rebuilds a body's compound from its solid colliders (poses relative to the body) and mass.
  static void RebuildCompound(Rigidbody& rb);
  /// Brings one body up to date with its transform before a step; applies drag for dt (> 0).
  static void SyncBody(Rigidbody& rb, float dt);
  /// SyncBody's part for a body moved by code, with parts on child objects, riding triggers or a
  /// kinematic target.
  static void SyncMovedBody(Rigidbody& rb);
  /// Writes a body's pose after a step to its transform.
  static void WriteBack(Rigidbody& rb);
  /// WriteBack's path for a body whose rotation changed, and the bookkeeping after either path.
  static void WriteBackTurned(Rigidbody& rb);
  static void WrittenBack(Rigidbody& rb, const Transform& t);
  /// Brings a static collider up to date with its transform.
  static void SyncStatic(Collider& c);
  /// Brings the triggers riding on a body to the body's pose.
  static void MoveTriggers(Rigidbody& rb);
  static void ApplyGravity(Rigidbody& rb);
  /// Before a step or a query: static colliders moved by code, objects moved to another scene.
  static void SyncWorld(PhysicsWorld::Impl& w);
  /// A tick of the transform change clock, taken after the physics layer's own transform writes.
  static std::uint64_t MarkSynced();
  /// Every world alive, in creation order.
  static std::vector<PhysicsWorld::Impl*>& AllWorlds();
  /// Raised by every Physics::SetGravity; worlds compare it before each step.
  static std::uint64_t GravitySerial();

  /// Field tables of the physics components (see the component sources).
  static detail::Registration RegisterRigidbody();
  static detail::Registration RegisterCollider();
  static detail::Registration RegisterBoxCollider();
  static detail::Registration RegisterSphereCollider();

  static Vector3 StepStartVelocity(const Collider* c);
  static PhysicsWorld::Impl& ImplOf(PhysicsWorld& w);
  /// Delivers the pending events of a world (after a step).
  static void Deliver(PhysicsWorld& w);
};

}  // namespace engine
