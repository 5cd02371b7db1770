#pragma once
// Look, count and spacing of the trajectory dots.

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

/// The dots' settings, kept on an object of its own (in the scene or in a template) so that
/// several renderers can share one. Read by TrajectoryRenderer on its first frame.
class TrajectoryRendererConfig : public engine::Component {
 public:
  engine::Material SphereMaterial;  ///< given to every dot
  /// Shape of the dots; only the sphere is supported (the dot set-up makes its collider a trigger).
  engine::PrimitiveType PrimitiveType = engine::PrimitiveType::Sphere;
  int PrimitiveCount = 5;                ///< number of dots
  float OffsetBetweenPrimitives = 1.0f;  ///< spacing in flight time, tenths of a second
  float PrimitiveScale = 0.1f;           ///< uniform local scale of each dot
};
