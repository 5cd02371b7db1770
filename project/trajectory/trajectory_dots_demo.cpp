/*
 * Polls the space key every frame and either fires the reset signal or has the renderer lay out a
 * freshly turned launch.
 */
#include "project/trajectory/trajectory_dots_demo.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "project/trajectory/trajectory_renderer.h"
#include "template/signal/signal_records.h"

void TrajectoryDotsDemo::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Space)) {
    if (_signalBus) _signalBus->Fire(OnResetTrajectory{});
    // Leaving here keeps ShowTrajectory from pulling the dots back in the same frame.
    return;
  }
  if (!_renderer) return;
  const float angle = _swingDegrees * std::sin(engine::Time::time());
  // The rotation changes only the direction, not the speed; the angle runs between -_swingDegrees
  // and +_swingDegrees.
  const engine::Vector3 v = engine::Quaternion::AngleAxis(angle, engine::Vector3::forward) * _velocity;
  _renderer->ShowTrajectory(_origin, v);
}

ENGINE_REGISTER(TrajectoryDotsDemo, InjectedMono)
    .Field("_renderer", &TrajectoryDotsDemo::_renderer)          // the dots
    .Field("_origin", &TrajectoryDotsDemo::_origin)              // launch point
    .Field("_velocity", &TrajectoryDotsDemo::_velocity)          // (4, 6, 0)
    .Field("_swingDegrees", &TrajectoryDotsDemo::_swingDegrees);  // 20
