#include "template/monetization/money_system.h"

#include <cstdint>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"

namespace {

// Wider arithmetic, then clamped into int: a huge credit must not wrap into a negative balance
// (which the setter would then turn into 0, losing the whole wallet).
int SaturatingSum(int a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace

void MoneySystem::Awake() { _playerMoney = engine::Prefs::GetInt(PlayerMoneyPrefsId, 0); }

void MoneySystem::SetPlayerMoney(int value) {
  _playerMoney = value < 0 ? 0 : value;
  engine::Prefs::SetInt(PlayerMoneyPrefsId, _playerMoney);
}

bool MoneySystem::IsPurchasable(int price) const { return _playerMoney >= price; }

bool MoneySystem::Add(int money) {
  if (money < 1) return false;
  SetPlayerMoney(SaturatingSum(_playerMoney, money));
  return true;
}

bool MoneySystem::Decrement(int money) {
  if (_playerMoney < money) return false;
  SetPlayerMoney(SaturatingSum(_playerMoney, -static_cast<std::int64_t>(money)));
  return true;
}

// The balance is not a designer field: it always comes from the store.
ENGINE_REGISTER(MoneySystem, engine::Component);
