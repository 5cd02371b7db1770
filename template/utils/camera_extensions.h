#pragma once
// Screen-related helpers for cameras.

#include "engine/core/math.h"

namespace engine {
class Camera;
}

/// Class-wide camera helpers.
class CameraExtensions {
 public:
  /// The world-space box an orthographic camera sees: centred on the camera's position, size
  /// (2 * orthographicSize * screen aspect, 2 * orthographicSize, 0), aspect from Screen.
  static engine::Bounds OrthographicBounds(const engine::Camera& camera);
};
