#include "project/level/basic_camera_controller.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

using engine::Vector2;
using engine::Vector3;

Vector2 BasicCameraController::GetMousePos() {
  const Vector3 p = engine::Input::mousePosition();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  return Vector2(w > 0 ? p.x / w : 0.0f, h > 0 ? p.y / h : 0.0f);
}

void BasicCameraController::Start() {
  // In screen fractions like every later sample: a button already held when the scene starts
  // must not compare fractions with pixels.
  _previousPos = GetMousePos();
  _tr = transform();
}

void BasicCameraController::Update() {
  if (!_tr) return;
  if (engine::Input::GetMouseButtonDown(0)) _previousPos = GetMousePos();
  if (!engine::Input::GetMouseButton(0)) return;
  const Vector2 p = GetMousePos();
  const Vector2 d = p - _previousPos;
  Vector3 m = _tr->right() * (-d.x) + _tr->up() * (-d.y);
  m.y = 0.0f;
  m = Vector3::Normalize(m);
  _tr->Translate(m * (engine::Time::deltaTime() * Speed), engine::Space::World);
  _previousPos = p;
}

ENGINE_REGISTER(BasicCameraController, engine::Component)
    .Field("Speed", &BasicCameraController::Speed)  // 1
    .Field("_tr", &BasicCameraController::_tr)      // taken on the first frame
    .Field("_previousPos", &BasicCameraController::_previousPos);
