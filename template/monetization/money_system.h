#pragma once
// The player's soft-currency wallet.

#include "engine/core/component.h"

/// The balance of soft currency, kept in the preferences store under "PlayerMoney" (0 when absent).
/// A plain component on the system root of each scene that needs money, so the scene's container
/// offers it to In fields. It reads the stored balance when the engine creates it and writes the
/// key on every change, so memory and store agree from then on. Main thread only.
class MoneySystem : public engine::Component {
 public:
  /// The preference key of the stored balance.
  static constexpr const char* PlayerMoneyPrefsId = "PlayerMoney";

  /// Loads the stored balance (does not write the store).
  void Awake() override;

  /// The balance in memory; never negative once set through SetPlayerMoney.
  int PlayerMoney() const { return _playerMoney; }
  /// Replaces the balance; a negative value becomes 0. Stores the result at once.
  void SetPlayerMoney(int value);

  /// True when the balance is at least `price`; changes nothing.
  bool IsPurchasable(int price) const;
  /// Credits `money`; false with no change when it is 0 or negative. The sum saturates at the
  /// largest int instead of wrapping.
  bool Add(int money);
  /// Debits `money`; false with no change when the balance is below it. A negative amount passes
  /// the test and raises the balance by its magnitude (saturating).
  bool Decrement(int money);

 private:
  int _playerMoney = 0;
};
