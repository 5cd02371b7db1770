/*
 * Two routes lead to the same lock: the Decided signal for a verdict that falls while the button
 * exists, and a check after start-up for one that fell earlier. Both may call Lock, and the flag
 * it keeps turns a second call into nothing.
 */
#include "project/level/lock_when_decided.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "project/level/level_outcome.h"

void LockWhenDecided::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<LevelOutcome::Decided>(this, [this](LevelOutcome::Decided) { Lock(); });
}

void LockWhenDecided::OnSyncAfterStart() {
  // Created after the level was decided: locked at once.
  if (_outcome && _outcome->decided()) Lock();
}

void LockWhenDecided::Lock() {
  // Dimming multiplies the alpha, so a second pass would take 0.35 down to about 0.12.
  if (_locked) return;
  _locked = true;
  if (_button) {
    _button->interactable = false;
    _button->SetPressedVisual(false);
  }
  for (engine::Graphic* g : GetComponentsInChildren<engine::Graphic>(true)) g->color.a *= _dimAlpha;
}

ENGINE_REGISTER(LockWhenDecided, InjectedMono)
    .Field("_outcome", &LockWhenDecided::_outcome, engine::In)  // the level's outcome
    .Field("_button", &LockWhenDecided::_button, engine::Get)   // the button on this object
    .Field("_dimAlpha", &LockWhenDecided::_dimAlpha);           // 0.35
