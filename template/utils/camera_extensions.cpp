/*
 * Derives an orthographic camera's world box from its half height and the screen's aspect: size 5
 * on 1920x1080 gives about 17.78 by 10.
 */
#include "template/utils/camera_extensions.h"

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

engine::Bounds CameraExtensions::OrthographicBounds(const engine::Camera& camera) {
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  const float height = camera.orthographicSize * 2;
  return engine::Bounds(camera.transform()->position(), engine::Vector3(height * aspect, height, 0));
}
