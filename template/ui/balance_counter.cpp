/*
 * Counts a label from the balance read in OnSyncStart to the one held when the component is
 * enabled. Begin builds a new counter for each count, and Update advances it.
 */
#include "template/ui/balance_counter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "template/monetization/money_system.h"

void BalanceCounter::OnSyncStart() {
  _from = _money ? _money->PlayerMoney() : 0;
  _ready = true;
  if (_text) _text->SetText("$" + std::to_string(_from));
}

void BalanceCounter::OnEnable() {
  // An enable that comes before OnSyncStart has no starting balance to count from, so it starts
  // nothing.
  if (_ready) Begin();
}

void BalanceCounter::Begin() {
  if (!_money) return;
  const int to = _money->PlayerMoney();
  // Widened to 64 bits before subtracting, so balances of opposite sign cannot overflow int.
  const std::int64_t distance = std::llabs(static_cast<long long>(to) - _from);
  // The division rounds down: 1000 to 1400 over 40 frames gives steps of 10, while a gap of 30
  // gives 0, raised to 1 so that the count still moves.
  const int step = static_cast<int>(std::max<std::int64_t>(1, distance / std::max(1, _frames)));
  _counter = std::make_unique<CounterAnimationWithStep>(
      _from, to, step, [](int v) { return "$" + std::to_string(v); }, _text);
  _counter->SetStepSound(_stepSound, 3);  // 20 ticks a second at 60 frames per second
}

void BalanceCounter::Update() {
  if (_counter) _counter->UpdateStep();
}

ENGINE_REGISTER(BalanceCounter, InjectedMono)
    .Field("_money",  &BalanceCounter::_money, engine::In)  // the scene's wallet
    .Field("_text",   &BalanceCounter::_text)               // the number label
    .Field("_frames", &BalanceCounter::_frames)             // frames of the count, 40
    .Field("_stepSound", &BalanceCounter::_stepSound);      // tick per step; optional
