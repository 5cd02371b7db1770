#pragma once
// Spinner: a small sample component that turns a transform at a steady rate. Used by the sample
// scene and the content loader's tests; handy as a placeholder in new levels.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

/// Turns `_target` (its own transform when unset) about `_axis` by `_degreesPerSecond` every
/// Update, on scaled time, in the target's own space.
class Spinner : public engine::Component {
 public:
  void Update() override;

  float _degreesPerSecond = 90.0f;          ///< degrees per second of scaled time
  engine::Vector3 _axis = engine::Vector3::up;  ///< local axis
  engine::Ref<engine::Transform> _target;   ///< the transform to turn; empty: this object's
};
