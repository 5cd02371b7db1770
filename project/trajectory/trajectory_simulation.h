#pragma once
// The prediction physics scene: a hidden copy of the level's solid parts in a scene of its own
// ("PhysicsScene1"), stepped by hand to fly a hidden test ball and draw its path. Because it turns
// the engine's automatic stepping off, it also steps the level's own physics once per fixed step.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class LineRenderer;
class PhysicsWorld;
class Scene;
}  // namespace engine
class BallActor;
class DataHandler;
class ProjectileController;

/// One per level scene. Designer references: `_dataHandler`, `ball` (the reference ball: rigid
/// body + BallActor; also the template of the hidden ball; our levels keep it inactive so it never
/// takes part in the level's own physics, and its copy is activated in the prediction scene),
/// `field` (the object holding the level's solid parts and wind zones, copied once into the
/// prediction scene with its renderers off), `line`, `ballPotential`, `_ProjectileController`.
///
/// For the line to tell the truth, `ball` must match the projectile in flight: same mass, drag,
/// collider size at flight scale, a WindReciever, and `ballPotential` 0.
class TrajectorySimulation : public InjectedMono {
 public:
  engine::Ref<DataHandler> _dataHandler;               ///< line material, gradient and step count
  engine::Ref<engine::GameObject> ball;                ///< reference ball (rigid body + BallActor)
  engine::Ref<engine::GameObject> field;               ///< level geometry copied into the prediction
  engine::Ref<engine::LineRenderer> line;              ///< draws the predicted path
  float simulateFrame = 0.0f;                          ///< steps per prediction (= PointsCount)
  float ballPotential = 0.0f;                          ///< forward push of the hidden ball
  engine::Ref<ProjectileController> _ProjectileController;  ///< receives the hidden ball's actor
  engine::Scene* _mainScene = nullptr;                 ///< the level scene active at creation
  engine::PhysicsWorld* _mainPhysicsScene = nullptr;   ///< its physics world
  engine::Scene* _subScene = nullptr;                  ///< "PhysicsScene1"
  engine::PhysicsWorld* _subPhysicsScene = nullptr;    ///< its own physics world
  engine::Vector3 _ballPosition = engine::Vector3(0, 2, 0);  ///< where the reference ball stands
  engine::Ref<BallActor> _ballActor;                   ///< the reference ball's actor
  engine::Ref<engine::GameObject> _hiddenBall;         ///< "HiddenBall", made by the first prediction
  engine::Ref<BallActor> _hiddenBallActor;

  void OnAwake() override;
  void Start() override;
  void FixedUpdate() override;

  /// Launch origin `dir` (the muzzle): moves the reference ball a little and re-runs the
  /// prediction. The caller has stored origin and velocity in the hidden ball first.
  void OnMove(engine::Vector3 dir);
  /// Empties the line.
  void DisableTrajectory();

  /// Step index (1-based count of prediction steps) at which each point of the last prediction
  /// was recorded; for comparing the line with a real flight.
  const std::vector<int>& pointSteps() const { return _pointSteps; }
  /// The points of the last prediction.
  const std::vector<engine::Vector3>& points() const { return _points; }

 private:
  void OnRestart();
  void CreateTrajectory();
  std::vector<engine::Vector3> _points;
  std::vector<int> _pointSteps;
};
