/*
 * Adapts a perspective camera's vertical field of view to the current screen shape. LateUpdate
 * supplies the aspect each frame, and FieldOfViewFor works out the angle that keeps the design
 * width visible.
 */
#include "template/utils/camera_fit_width.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/render/camera.h"

float CameraFitWidth::FieldOfViewFor(float aspect, float designAspect, float designFieldOfView) {
  if (aspect <= 0.0f || designAspect <= 0.0f) return designFieldOfView;
  const float degToRad = 3.14159265f / 180.0f;
  // Half the width seen at distance 1, the amount to preserve: tan(30 degrees) * 0.5625 is about
  // 0.325 with the defaults.
  const float halfWidth = std::tan(designFieldOfView * 0.5f * degToRad) * designAspect;
  const float fitted = 2.0f * std::atan(halfWidth / aspect) / degToRad;
  // At aspect 0.45 the fitted angle is about 71.6 and wins; on wide screens it falls below the
  // design angle, which then stays.
  return std::clamp(std::max(designFieldOfView, fitted), 1.0f, 170.0f);
}

void CameraFitWidth::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr || camera->orthographic) return;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w <= 0 || h <= 0) return;
  camera->fieldOfView =
      FieldOfViewFor(static_cast<float>(w) / static_cast<float>(h), _designAspect, _designFieldOfView);
}

ENGINE_REGISTER(CameraFitWidth, engine::Component)
    .Field("_designAspect",      &CameraFitWidth::_designAspect)        // width / height, 0.5625 (9:16)
    .Field("_designFieldOfView", &CameraFitWidth::_designFieldOfView);  // vertical degrees, 60
