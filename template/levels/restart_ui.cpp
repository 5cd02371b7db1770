/*
 * Reloads the active scene when a UI event calls the one registered operation, without going
 * through SceneProgression.
 */
#include "template/levels/restart_ui.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_event.h"

void RestartUI::RestartScene() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->buildIndex());
}

ENGINE_REGISTER(RestartUI, InjectedMono);
ENGINE_UI_OPERATIONS(RestartUI)
    .Op("RestartScene", &RestartUI::RestartScene);
