/*
 * Lets two frames pass in a routine, then sets the frame rate and leaves the choice of level to
 * SceneProgression.
 */
#include "template/levels/first_scene.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "template/levels/scene_progression.h"

void FirstScene::Start() { StartRoutine(Forward()); }

engine::Routine FirstScene::Forward() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  // Comes before the service check, so the rate is set even when no level can be opened.
  engine::Application::SetTargetFrameRate(60);
  if (_sceneProgression) {
    _sceneProgression->LoadNextSceneFromFirstScene();
  } else {
    engine::Log::Error("LEVELS: the first scene offers no SceneProgression on its system root; no level is opened.");
  }
}

ENGINE_REGISTER(FirstScene, InjectedMono);
