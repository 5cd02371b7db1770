#pragma once
// Feeds a world-bending material its centre, strength and offset every frame.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

/// Every frame (LateUpdate) writes "_Center" (Center's local position, w = 0), "_Power" and
/// "_Offset" into the material of `Material`. Stored, not drawn, by the built-in shaders. Runs in
/// play only: there is no editor here.
class RoundMeshV2 : public engine::Component {
 public:
  engine::Ref<engine::Transform> Center;   ///< its local position is the effect's centre
  engine::Ref<engine::Renderer> Material;  ///< whose material receives the values; empty: the renderer on this object
  float Power = 0.0f;                      ///< strength of the effect
  float Offset = 0.0f;                     ///< offset of the effect

  void LateUpdate() override;
};
