#pragma once
// Pans a camera in the horizontal plane while the primary pointer button is held and moved.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

/// On the camera. Each frame the button is held and the pointer moved, the object moves opposite
/// to the drag, along its right and up axes flattened onto the horizontal plane, at `Speed`
/// units per second whatever the drag's length; a still pointer does not move it.
class BasicCameraController : public engine::Component {
 public:
  float Speed = 1.0f;                    ///< pan speed, world units per second
  engine::Ref<engine::Transform> _tr;    ///< own transform, taken on the first frame
  engine::Vector2 _previousPos;          ///< last pointer sample, fraction of the screen

  void Start() override;
  void Update() override;

 private:
  static engine::Vector2 GetMousePos();
};
