/*
 * Samples the primary mouse button and five keys into two records that are allocated once in Start
 * and overwritten in place by each Update. A held R is acted on in the same Update, after the
 * records are filled. The static pointer helper is independent of the records and asks the engine
 * at each call.
 */
#include "template/input/input_system.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "template/levels/scene_progression.h"

void InputSystem::Start() {
  _mouseInputData = std::make_unique<::MouseInputData>();
  _inputData = std::make_unique<::InputData>();
}

void InputSystem::Update() {
  if (!_mouseInputData || !_inputData) return;
  _mouseInputData->IsDown = engine::Input::GetMouseButtonDown(0);
  _mouseInputData->IsUp = engine::Input::GetMouseButtonUp(0);
  _mouseInputData->IsPress = engine::Input::GetMouseButton(0);

  _inputData->IsUp = engine::Input::GetKey(engine::KeyCode::W);
  _inputData->IsDown = engine::Input::GetKey(engine::KeyCode::S);
  _inputData->IsRight = engine::Input::GetKey(engine::KeyCode::D);
  _inputData->IsLeft = engine::Input::GetKey(engine::KeyCode::A);
  _inputData->IsRestart = engine::Input::GetKey(engine::KeyCode::R);

  // With no SceneProgression the key is still recorded but nothing is loaded.
  if (_inputData->IsRestart && _sceneProgression) _sceneProgression->ReloadScene();
}

// A pointer at x = 480 on a screen 1920 wide gives 0.25.
engine::Vector2 InputNormalized::GetMousePos() {
  const engine::Vector3 p = engine::Input::mousePosition();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // A screen of no size (no window yet) gives 0 rather than an infinity or NaN.
  return engine::Vector2(width > 0.0f ? p.x / width : 0.0f, height > 0.0f ? p.y / height : 0.0f);
}

ENGINE_REGISTER(InputSystem, InjectedMono);
