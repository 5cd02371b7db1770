/*
 * Writes the level's phase into a label from two bus signals and can fire finish signals itself.
 * Those go out on the same bus it listens to, so its own label changes too.
 */
#include "template/ui/example.h"

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

void Example::OnSyncStart() {
  if (!_signalBus) return;
  _signalBus->Sub<&Example::OnStartLevel>(this);
  _signalBus->Sub<&Example::OnFinishLevel>(this);
}

void Example::OnStartLevel(StartMenu::OnStartLevel) {
  if (_text) _text->SetText("Game Loop");
}

void Example::OnFinishLevel(FinishLevelHandler::FinishSignal obj) {
  if (_text) _text->SetText(obj.IsWin ? "Win" : "Lose");
}

void Example::OnWin() {
  if (_signalBus) _signalBus->Fire(FinishLevelHandler::FinishSignal{true, 20, true});
}

void Example::OnFail() {
  // The last value changes nothing on a loss: FinishLevelHandler passes false to the lose view
  // either way.
  if (_signalBus) _signalBus->Fire(FinishLevelHandler::FinishSignal{false, 20, false});
}

ENGINE_REGISTER(Example, InjectedMono)
    .Field("_text", &Example::_text);  // status label
ENGINE_UI_OPERATIONS(Example)
    .Op("OnWin", &Example::OnWin)
    .Op("OnFail", &Example::OnFail);
