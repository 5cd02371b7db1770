#pragma once
// Drives the trajectory dots in their demo scene.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class TrajectoryRenderer;

/// Every frame shows the dots of `_renderer` for the launch (`_origin`, `_velocity`), with the
/// velocity turned about the z axis by `_swingDegrees` x sin(time) so that the arc sweeps through
/// the wind; while the space key is held it fires OnResetTrajectory instead, which parks them.
class TrajectoryDotsDemo : public InjectedMono {
 public:
  engine::Ref<TrajectoryRenderer> _renderer;  ///< the dots to drive
  engine::Vector3 _origin;                    ///< launch point
  engine::Vector3 _velocity = engine::Vector3(4, 6, 0);  ///< launch velocity, units per second
  float _swingDegrees = 20.0f;                ///< amplitude of the sweep

  void Update() override;
};
