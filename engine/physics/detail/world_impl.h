#pragma once
// Internals of PhysicsWorld shared by the physics module's sources (never included by game code).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/detail/dynamics_world.h"
#include "engine/physics/detail/shapes.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

namespace detail {

/// Broadphase groups: bodies (and the triggers riding on them) meet everything; static colliders
/// meet only bodies, so two static colliders never form a pair and a level's geometry costs
/// nothing per step.
inline constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kBodyMask = btBroadphaseProxy::AllFilter;
inline constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

/// The collider behind a Bullet object and a child index (compound bodies); nullptr when unknown.
/// Every shape the physics layer creates carries its Collider in the shape's user pointer.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

/// One overlapping or touching pair of colliders after a step (a has the smaller instance id).
struct Touch {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  int pointCount = 0;
  std::array<btVector3, 4> points;     // world, halfway between the surfaces
  std::array<btVector3, 4> normalOnB;  // unit, on b pointing towards a
  std::array<btScalar, 4> separation;
};

enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

struct PendingEvent {
  EventKind kind;
  Touch touch;  // a/b set to nullptr once either collider leaves the world during delivery
};

}  // namespace detail

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Rigidbody*> bodies;
  /// Static colliders that are separate Bullet objects: triggers, and solids that moved since
  /// they joined (moving platforms, turning parts).
  std::vector<Collider*> statics;
  /// Static solids that have not moved since they joined the world: the children of one compound
  /// shape in one sleeping static object, so the level's fixed geometry is a single broadphase
  /// entry and costs Bullet nothing per step beyond the bodies near it. fixed[i] is child i (both
  /// lists drop an entry by moving the last one into its place). A fixed collider that moves
  /// becomes a separate static.
  std::vector<Collider*> fixed;
  detail::FixedCompound fixedShape;
  btCollisionObject fixedObject;
  bool fixedInWorld = false;
  std::uint64_t fixedWatchSeen = 0;  // Transform::WatchedChangeSerial() at the last fixed check
  std::uint64_t gravitySerial = 0;  // Physics gravity serial last applied to the bodies
  std::int64_t steps = 0;
  std::uint64_t syncedAt = 0;       // change clock tick after the last synchronisation (0: never)
  bool stepping = false;            // inside Simulate (events being delivered)

  std::vector<detail::Touch> previous;  // pairs after the last step, sorted by the ids of (a, b)
  std::vector<detail::Touch> current;   // scratch for the step being processed
  std::vector<detail::PendingEvent> pending;

  /// Brings Bullet up to date with transforms moved by code, scene moves and gravity changes.
  void SyncFromTransforms(PhysicsWorld& self);
  void CollectTouches();
  void BuildEvents();
  void Deliver();
  /// Forgets every pair and pending event involving c (it left the world silently).
  void Forget(const Collider* c);
};

}  // namespace engine
