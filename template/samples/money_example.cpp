/*
 * Connects the sample's label and buttons to the scene's wallet. Update polls the balance, so
 * changes made elsewhere show up too, and both operations go through MoneySystem, which stores
 * each new value.
 */
#include "template/samples/money_example.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "template/monetization/money_system.h"

void MoneyExample::Update() {
  if (!_moneySystem) return;
  const int balance = _moneySystem->PlayerMoney();
  if (MoneyText) MoneyText->SetText(std::to_string(balance));
  if (Decrement) Decrement->interactable = balance >= 20;
}

void MoneyExample::OnIncrepemtnWith10() {
  // Through Add, which saturates: a balance near the largest int must not wrap negative.
  if (_moneySystem) _moneySystem->Add(10);
}

void MoneyExample::OnDecrementWith20() {
  // Tests the balance again because the button's state dates from the last Update. Without the
  // test, a balance of 15 would pass -5 to SetPlayerMoney and end as 0.
  if (_moneySystem && _moneySystem->PlayerMoney() >= 20) _moneySystem->SetPlayerMoney(_moneySystem->PlayerMoney() - 20);
}

ENGINE_REGISTER(MoneyExample, InjectedMono)
    .Field("_moneySystem", &MoneyExample::_moneySystem, engine::In)  // scene wallet
    .Field("MoneyText", &MoneyExample::MoneyText)                    // balance label
    .Field("Decrement", &MoneyExample::Decrement);                   // spend button
ENGINE_UI_OPERATIONS(MoneyExample)
    .Op("OnIncrepemtnWith10", &MoneyExample::OnIncrepemtnWith10)
    .Op("OnDecrementWith20", &MoneyExample::OnDecrementWith20);
