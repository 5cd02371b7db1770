#pragma once
// Development aid: a click launches a real sphere and, in a separate physics world, a twin whose
// path is traced with marker spheres.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class PhysicsWorld;
class Scene;
}  // namespace engine

/// Stands alone in its scene (no injection, no signals). On its first frame it switches the
/// engine's automatic physics stepping off for the whole process and creates the scenes
/// "MainScene" (default physics world, stepped here once per fixed step) and
/// "ScenePredicitonPhysics" (own world). Each click of the primary pointer button launches a red
/// marker trail of 500 steps plus the real sphere; neither is ever removed.
class ProjectilePredictor : public engine::Component {
 public:
  engine::Vector3 applyForce = engine::Vector3(0, 20, 15);  ///< impulse given to both spheres
  engine::Scene* sceneMain = nullptr;                       ///< "MainScene"
  engine::Scene* scenePrediction = nullptr;                 ///< "ScenePredicitonPhysics"
  engine::PhysicsWorld* scenePredictionPhysics = nullptr;
  engine::PhysicsWorld* sceneMainPhysics = nullptr;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  /// Markers placed by the last click (positions after each of the 500 prediction steps).
  int lastMarkerCount() const { return _lastMarkerCount; }

 private:
  void ShootBall();
  int _lastMarkerCount = 0;
};
