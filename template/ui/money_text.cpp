/*
 * Writes the wallet's balance into the label once, at sync start; when the label or the wallet is
 * empty, the label keeps its text.
 */
#include "template/ui/money_text.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "template/monetization/money_system.h"

void MoneyText::OnSyncStart() {
  if (!_text || !_money) return;
  _text->SetText(std::to_string(_money->PlayerMoney()));
}

ENGINE_REGISTER(MoneyText, InjectedMono)
    .Field("_money", &MoneyText::_money, engine::In)  // the scene's wallet
    .Field("_text", &MoneyText::_text, engine::Get);  // label on this object
