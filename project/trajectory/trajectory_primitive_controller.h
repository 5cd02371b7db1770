#pragma once
// A trajectory dot's wind flag.

#include "engine/core/component.h"

/// On each trajectory dot (beside its sphere trigger and gravity-free body). True while the dot
/// overlaps a trigger with the wind zone tag; the flag follows the physics steps, so a moved dot
/// reports its new membership only after the next step.
class TrajectoryPrimitiveController : public engine::Component {
 public:
  bool _inWindZone = false;

  bool InWindZone() const { return _inWindZone; }
  void SetInWindZone(bool value) { _inWindZone = value; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
