#pragma once
// Keeps a portrait game's width in view on every screen shape.

#include "engine/core/component.h"

/// On a perspective camera. Each frame, before drawing, sets the camera's vertical field of view so
/// that it sees at least the width it sees at `_designAspect` (width / height) with
/// `_designFieldOfView`: on narrower screens (20:9 phones) the view widens, on wider ones (4:3
/// tablets, landscape windows) the design field of view stays and more height shows.
class CameraFitWidth : public engine::Component {
 public:
  float _designAspect = 9.0f / 16.0f;  ///< width / height the content was laid out for
  float _designFieldOfView = 60.0f;    ///< vertical degrees at that aspect

  /// The vertical field of view for a screen of `aspect` (width / height).
  static float FieldOfViewFor(float aspect, float designAspect, float designFieldOfView);

  void LateUpdate() override;
};
