/*
 * Predicts the projectile's path by flying a hidden copy of the reference ball through a second
 * physics scene and recording where it goes. OnAwake makes that scene, Start takes the step count
 * and draws the first line, and OnMove and OnRestart place the reference ball before predicting
 * again. A whole predicted flight is stepped inside one call, while FixedUpdate advances the
 * level's own world and the reference ball.
 */
#include "project/trajectory/trajectory_simulation.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "project/controllers/projectile_controller.h"
#include "project/handler/data_handler.h"
#include "project/trajectory/ball_actor.h"

using engine::Vector3;

void TrajectorySimulation::OnAwake() {
  // From here on the level's world is moved by the Simulate call in FixedUpdate, so the two belong
  // together: without that call its bodies would stand still.
  engine::Physics::SetAutoSimulation(false);
  _mainScene = gameObject()->scene();
  _mainPhysicsScene = &engine::Physics::GetWorld(*_mainScene);
  _subScene = engine::SceneManager::CreateScene("PhysicsScene1", true);
  _subPhysicsScene = &engine::Physics::GetWorld(*_subScene);
  if (ball) _ballActor = ball->GetComponent<BallActor>();
  _ballPosition = Vector3(0, 2, 0);
}

void TrajectorySimulation::Start() {
  if (!_dataHandler) {
    engine::Log::Error("DATA HANDLER FROM \"SYSTEM\" PREFAB IS NOT ASSIGNED TO \"TEST MAIN\" GAME OBJECT");
    return;
  }
  if (line) {
    line->SetMaterial(_dataHandler->Material());
    line->colorGradient = _dataHandler->LineRColor();
  }
  // Replaces any value set in the scene and has to come before the first prediction: at 0 the loop
  // there would take no step and the line would stay empty.
  simulateFrame = static_cast<float>(_dataHandler->PointsCount());
  CreateTrajectory();
}

void TrajectorySimulation::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  if (_mainPhysicsScene != nullptr) _mainPhysicsScene->Simulate(dt);
  if (_ballActor) _ballActor->Simulate(dt);
}

void TrajectorySimulation::OnMove(Vector3 dir) {
  Vector3 n = Vector3::Normalize(dir);
  const float dt = engine::Time::deltaTime();
  // In x and y the ball moves dt units along the normalised `dir`, while z is taken over as it is.
  // With `dir` (3, 4, 0) and dt 0.02 it moves by (0.012, 0.016) and z becomes 0.
  _ballPosition = Vector3(_ballPosition.x + n.x * dt, _ballPosition.y + n.y * dt, dir.z);
  if (_ballActor) _ballActor->Warp(_ballPosition);
  CreateTrajectory();
}

void TrajectorySimulation::DisableTrajectory() {
  if (line) line->SetPositionCount(0);
}

void TrajectorySimulation::OnRestart() {
  _ballPosition = Vector3(0, 2, 0);
  if (_ballActor) {
    _ballActor->Stop();
    _ballActor->Warp(_ballPosition);
  }
  CreateTrajectory();
}

void TrajectorySimulation::CreateTrajectory() {
  // Entered while there is no hidden ball yet; later predictions reuse the same copies of ball and
  // field.
  if (!_hiddenBall && ball && _subScene != nullptr) {
    engine::GameObject* hidden = engine::Instantiate(*ball);
    hidden->SetName("HiddenBall");
    _hiddenBall = hidden;
    _hiddenBallActor = hidden->GetComponent<BallActor>();
    if (_ProjectileController) _ProjectileController->_ballActor = _hiddenBallActor;
    engine::SceneManager::MoveGameObjectToScene(hidden, _subScene);
    // The reference ball may be kept inactive in the level; its copy lives in the prediction.
    if (!hidden->activeSelf()) hidden->SetActive(true);
    engine::Physics::Rehome(*hidden);
    if (_hiddenBallActor) _hiddenBallActor->SetRenderable(false);

    if (field) {
      engine::GameObject* copy = engine::Instantiate(*field);
      engine::SceneManager::MoveGameObjectToScene(copy, _subScene);
      if (!copy->activeSelf()) copy->SetActive(true);
      engine::Physics::Rehome(*copy);
      // Besides hiding the copy, this is what WindStreaks tests: a zone whose own mesh renderer is
      // off makes no streaks.
      for (engine::Renderer* r : copy->GetComponentsInChildren<engine::Renderer>()) r->SetEnabled(false);
    }
  }
  if (!_hiddenBall || !_hiddenBallActor || !_ballActor) return;

  // Each prediction starts where the reference ball stands, which is why OnMove and OnRestart warp
  // that ball first.
  _hiddenBallActor->Warp(_ballActor->position());
  _hiddenBallActor->Play(ballPotential);
  _points.clear();
  _pointSteps.clear();
  const float dt = engine::Time::fixedDeltaTime();
  for (int i = 0; static_cast<float>(i) < simulateFrame; ++i) {
    // World first, then actor, with the same step length as in FixedUpdate; a different order or
    // step would let the line drift from the real flight.
    _subPhysicsScene->Simulate(dt);
    _hiddenBallActor->Simulate(dt);
    Vector3 p = _hiddenBallActor->position();
    // Keeps a point only when it is more than 0.2 units from the last one kept. At 6 units per
    // second and steps of 0.02 s the ball covers 0.12 per step, so a straight flight records steps
    // 1, 3, 5 and so on; a resting ball adds nothing.
    if (_points.empty() || Vector3::Distance(_points.back(), p) > 0.2f) {
      _points.push_back(p);
      _pointSteps.push_back(i + 1);
    }
  }
  if (line) line->SetPositions(_points);
}

ENGINE_REGISTER(TrajectorySimulation, InjectedMono)
    .Field("_dataHandler", &TrajectorySimulation::_dataHandler)                  // required
    .Field("ball", &TrajectorySimulation::ball)                                  // reference ball
    .Field("field", &TrajectorySimulation::field)                                // geometry to copy
    .Field("line", &TrajectorySimulation::line)                                  // predicted path
    .Field("simulateFrame", &TrajectorySimulation::simulateFrame)                // = PointsCount
    .Field("ballPotential", &TrajectorySimulation::ballPotential)                // forward push, 0
    .Field("_ProjectileController", &TrajectorySimulation::_ProjectileController)  // required
    .Field("_ballPosition", &TrajectorySimulation::_ballPosition)                // (0, 2, 0)
    .Field("_ballActor", &TrajectorySimulation::_ballActor)                      // from ball
    .Field("_hiddenBall", &TrajectorySimulation::_hiddenBall)                    // made at start
    .Field("_hiddenBallActor", &TrajectorySimulation::_hiddenBallActor);
