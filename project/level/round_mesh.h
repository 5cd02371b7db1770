#pragma once
// Feeds a world-bending material its centre, direction and strength every frame.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

/// Every frame (LateUpdate, so that the values of this frame's motion are the ones drawn) writes
/// "_Center" (Center's local position, w = 0), "_Direction" (w = 0) and "_Power" into the
/// material of `Material`. The built-in shaders store these properties without drawing them;
/// a bending shader that reads them is content. Runs in play only: there is no editor here.
class RoundMesh : public engine::Component {
 public:
  engine::Ref<engine::Transform> Center;   ///< its local position is the effect's centre
  engine::Ref<engine::Renderer> Material;  ///< whose material receives the values; empty: the renderer on this object
  float Power = 0.0f;                      ///< strength of the effect
  engine::Vector3 Direction;               ///< direction of the effect

  void LateUpdate() override;
};
