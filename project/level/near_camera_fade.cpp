/*
 * Scales the material's alpha each frame by a factor taken from the distance to the main camera,
 * and switches the renderer off while that factor is 0.
 */
#include "project/level/near_camera_fade.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

void NearCameraFade::Start() {
  if (!_renderer) _renderer = GetComponent<engine::Renderer>();
  // Read once, because LateUpdate overwrites this alpha; scaling the written value again would
  // compound the fade.
  if (_renderer) _baseAlpha = _renderer->material.color.a;
}

float NearCameraFade::FactorAt(float distance) const {
  // Equal distances would divide by zero below, so they give a hard cut at _hideAt.
  if (_fadeFrom <= _hideAt) return distance > _hideAt ? 1.0f : 0.0f;
  // With 10 and 6, a distance of 8 gives 2 / 4 = 0.5.
  return std::clamp((distance - _hideAt) / (_fadeFrom - _hideAt), 0.0f, 1.0f);
}

void NearCameraFade::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  if (!_renderer || camera == nullptr) return;
  const float factor =
      FactorAt(engine::Vector3::Distance(camera->transform()->position(), transform()->position()));
  _renderer->material.color.a = _baseAlpha * factor;
  const bool hide = factor <= 0.0f;
  if (hide != _hidden) {
    _hidden = hide;
    _renderer->SetEnabled(!hide);
  }
}

ENGINE_REGISTER(NearCameraFade, engine::Component)
    .Field("_renderer", &NearCameraFade::_renderer)  // the object's renderer
    .Field("_fadeFrom", &NearCameraFade::_fadeFrom)  // 10
    .Field("_hideAt", &NearCameraFade::_hideAt);     // 6
