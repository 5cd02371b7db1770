#pragma once
// engine/physics: Bullet-backed physics worlds, rigid bodies, box and sphere colliders, trigger and
// collision events, ray casts.
//
// Depends on engine/core (objects, transforms, scenes, the frame loop's fixed-step hook) and
// Bullet (libbullet-dev). One switch: Physics::SetAutoSimulation (default on) steps the default
// world once per fixed step of the frame loop. Any world can be stepped by hand with
// PhysicsWorld::Simulate. Everything runs on the main thread; see docs/physics.md.

#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

class GameObject;
class Scene;

/// Global physics settings and the default world. Main thread only.
class Physics {
 public:
  ///@{
  /// On (default): the frame loop steps the default world by Time::fixedDeltaTime after each fixed
  /// step's FixedUpdates. Off: no world is stepped unless code calls Simulate.
  static bool autoSimulation();
  static void SetAutoSimulation(bool value);
  ///@}

  ///@{
  /// Acceleration applied to every body with useGravity in every world. Default (0, -9.81, 0);
  /// a change takes effect at each world's next step.
  static Vector3 gravity();
  static void SetGravity(Vector3 value);
  ///@}

  /// The world of every scene created without its own. Lives for the whole process.
  static PhysicsWorld& defaultWorld();
  /// The world of the scene: its own one when it was created with one, else the default world.
  static PhysicsWorld& GetWorld(Scene& scene);
  /// Steps the default world by dt seconds (see PhysicsWorld::Simulate).
  static void Simulate(float dt) { defaultWorld().Simulate(dt); }

  /// Ray casts in the default world (see PhysicsWorld).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kAllLayers, bool hitTriggers = true) {
    return defaultWorld().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
  }
  /// As above, along `ray`.
  static bool Raycast(const Ray& ray, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kAllLayers, bool hitTriggers = true) {
    return defaultWorld().Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
  }
  /// PhysicsWorld::RaycastAll in the default world.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            int layerMask = kAllLayers, bool hitTriggers = true) {
    return defaultWorld().RaycastAll(ray, maxDistance, layerMask, hitTriggers);
  }

  /// Puts every body and collider of obj and its descendants into the world of obj's current
  /// scene (the scene manager calls this after moving an object between scenes).
  static void Rehome(GameObject& obj);
};

}  // namespace engine
