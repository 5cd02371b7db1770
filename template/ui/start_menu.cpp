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
  // A touch the system cancels (or a focus lost mid-touch) ends that touch as a release would: the
  // cannon manager has already let that first touch pass, so the next touch must be an aim and
  // must not also dismiss the panel.
  if (!engine::Input::GetMouseButtonUp(0) && !engine::Input::GetMouseButtonCancelled(0)) return;
  _signalBus->Fire(ClickTutorialUi::ClickTutorialSignal{true});
  _signalBus->Fire(OnStartLevel{});
  if (_view) _view->SetActive(false);
  gameObject()->SetActive(false);
}

ENGINE_REGISTER(StartMenu, InjectedMono)
    .Field("_view", &StartMenu::_view);  // start panel
