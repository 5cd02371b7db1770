/*
 * Runs the opening camera move off one flag. Start records the placed position and a starting
 * point at the finish, and LateUpdate derives the camera position from elapsed time. The shot
 * finishes through End, or yields to the follow camera without a last move.
 */
#include "project/controllers/level_intro_glide.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "project/controllers/camera_controller.h"
#include "project/level/level_vocabulary.h"

using engine::Vector3;

void LevelIntroGlide::OnSyncStart() { _signalBus->Sub<&LevelIntroGlide::OnStartLevel>(this); }

void LevelIntroGlide::Start() {
  _placed = transform()->position();
  engine::GameObject* finish = engine::FindWithTag(level_vocabulary::Tag(LevelKind::FinishPlatform));
  if (finish == nullptr) return;
  const Vector3 f = finish->transform()->position() + _lookAbove;
  _from = Vector3(f.x, f.y, _placed.z);
  _time = 0;
  _gliding = true;
  transform()->SetPosition(_from);
}

void LevelIntroGlide::LateUpdate() {
  if (!_gliding) return;
  // The follow camera is tracking or closing in: it owns the camera now.
  auto* follow = GetComponent<CameraController>();
  if (follow != nullptr && follow->CameraStatus != CameraStatus::LookAtCanon) {
    _gliding = false;
    return;
  }
  _time += engine::Time::deltaTime();
  // Negative during the hold, so the clamp keeps the camera at the finish; with 0.35 and 1.4, 1.05
  // s gives t = 0.5. The floor on the divisor covers a zero duration.
  const float t = std::clamp((_time - _hold) / std::max(_duration, 1e-3f), 0.0f, 1.0f);
  if (t >= 1.0f) {
    End();
    return;
  }
  const float eased = t * t * (3.0f - 2.0f * t);
  transform()->SetPosition(Vector3::Lerp(_from, _placed, eased));
}

void LevelIntroGlide::End() {
  // Without this guard a start signal after the shot would pull the camera back from wherever play
  // had taken it.
  if (!_gliding) return;
  _gliding = false;
  transform()->SetPosition(_placed);
}

void LevelIntroGlide::OnStartLevel(StartMenu::OnStartLevel) { End(); }

ENGINE_REGISTER(LevelIntroGlide, InjectedMono)
    .Field("_hold",      &LevelIntroGlide::_hold)        // seconds on the finish, 0.35
    .Field("_duration",  &LevelIntroGlide::_duration)    // seconds of the glide, 1.4
    .Field("_lookAbove", &LevelIntroGlide::_lookAbove);  // view point above the finish, (0, 1.5, 0)
