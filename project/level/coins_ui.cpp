/*
 * Pulls the current total from the coin counter and writes it to the label on request.
 */
#include "project/level/coins_ui.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "project/level/coins_system.h"

void CoinsUI::UpdateText() {
  // With either reference missing, the label keeps its text.
  if (!_coinsSystem || !_coinsText) return;
  _coinsText->SetText(std::to_string(_coinsSystem->CoinsCount()));
}

ENGINE_REGISTER(CoinsUI, InjectedMono)
    .Field("_coinsSystem", &CoinsUI::_coinsSystem, engine::In)  // the scene's counter
    .Field("_coinsText", &CoinsUI::_coinsText);                 // label
