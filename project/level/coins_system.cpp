#include "project/level/coins_system.h"

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "project/level/coins_ui.h"

void CoinsSystem::OnAwake() {
  _coinsCount = engine::Prefs::GetInt(_coinsString, 0);
  _coinsUI = engine::FindObjectOfType<CoinsUI>();
}

void CoinsSystem::OnEnable() {
  InjectedMono::OnEnable();
  // Routines can only start once the component is live, which is right after Awake.
  if (_labelRefreshStarted) return;
  _labelRefreshStarted = true;
  StartRoutine(UpdateValue());
}

void CoinsSystem::Add(std::int32_t value) {
  _coinsCount += value;
  ++_takenInScene;
  engine::Prefs::SetInt(_coinsString, _coinsCount);
  if (_coinsUI) _coinsUI->UpdateText();
}

engine::Routine CoinsSystem::UpdateValue() {
  co_await engine::WaitForSeconds(0.01f);
  if (_coinsUI) _coinsUI->UpdateText();
}

ENGINE_REGISTER(CoinsSystem, InjectedMono)
    .Field("_coinsUI", &CoinsSystem::_coinsUI)          // found at creation
    .Field("_coinsCount", &CoinsSystem::_coinsCount)    // read from "Coins"
    .Field("_coinsString", &CoinsSystem::_coinsString); // "Coins"
