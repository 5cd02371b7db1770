#pragma once
// One Bullet dynamics world with the engine's bodies and colliders in it.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Every layer (a bit per layer 0..31).
inline constexpr int kAllLayers = ~0;

/// One ray-cast hit.
struct RaycastHit {
  Vector3 point;               ///< world position of the hit
  Vector3 normal;              ///< unit surface normal at the hit, world space
  float distance = 0;          ///< from the ray's origin, world units
  Collider* collider = nullptr;  ///< the collider hit; valid until it is destroyed
  /// The collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
  /// The hit collider's transform.
  Transform* transform() const;
};

/// A physics world: the default one, or the own world of a scene created with one. Bodies and
/// colliders join the world of their object's scene when they are enabled and leave it silently
/// when disabled, destroyed or moved into another scene.
///
/// Simulate(dt) runs one Bullet step of exactly dt and then delivers that step's contact events on
/// the calling (main) thread before it returns, in this order: trigger exits, collision exits,
/// trigger enters, collision enters, trigger stays, collision stays (stays for every overlapping or
/// touching pair, the ones that entered in this step included).
/// Handlers may disable colliders, destroy objects and change velocities: the step's events are
/// collected first, and an event whose collider left the world meanwhile is dropped.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Steps the world once by dt seconds (dt <= 0 does nothing) and delivers its contact events.
  /// Calling it again from inside one of its own event handlers is refused (logged).
  void Simulate(float dt);

  /// Closest hit of the ray from origin along direction (normalised here) within maxDistance on the
  /// layers in layerMask; triggers are hit unless hitTriggers is false. False when nothing is hit.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
               bool hitTriggers = true);
  /// As above, along `ray`.
  bool Raycast(const Ray& ray, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers,
               bool hitTriggers = true) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, hitTriggers);
  }
  /// Every collider the ray passes within maxDistance (one hit each, where the ray enters it),
  /// nearest first.
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     int layerMask = kAllLayers, bool hitTriggers = true);
  /// As above, along `ray`.
  std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     int layerMask = kAllLayers, bool hitTriggers = true) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers);
  }

  /// Bodies in this world.
  int bodyCount() const;
  /// Colliders without a body in this world.
  int staticColliderCount() const;
  /// Steps run so far.
  std::int64_t stepCount() const;
  /// Overlapping trigger pairs and touching solid pairs after the last step.
  int contactPairCount() const;

 private:
  friend struct PhysicsInternals;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
