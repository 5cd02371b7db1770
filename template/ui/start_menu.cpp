/*
 * Shows the start panel one frame after Start; the first pointer release fires the tutorial
 * signal, then the level-start signal, hides the panel and deactivates this object, which ends the
 * polling.
 */
#include "template/ui/start_menu.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "template/ui/click_tutorial_ui.h"

void StartMenu::Start() { StartRoutine(ShowView()); }

engine::Routine StartMenu::ShowView() {
  co_await engine::NextFrame();
  if (_view) _view->SetActive(true);
}

void StartMenu::Update() {
  if (!engine::Input::GetMouseButtonUp(0)) return;
  _signalBus->Fire(ClickTutorialUi::ClickTutorialSignal{true});
  _signalBus->Fire(OnStartLevel{});
  if (_view) _view->SetActive(false);
  gameObject()->SetActive(false);
}

ENGINE_REGISTER(StartMenu, InjectedMono)
    .Field("_view", &StartMenu::_view);  // start panel
