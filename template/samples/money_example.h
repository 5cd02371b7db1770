#pragma once

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class MoneySystem;

/// The money sample: shows the wallet's balance every frame and lets the `Decrement` button be
/// pressed only while the balance is at least 20. Its two operations are for the sample's buttons.
class MoneyExample : public InjectedMono {
 public:
  engine::Ref<MoneySystem> _moneySystem;  ///< marked In
  engine::Ref<engine::Text> MoneyText;    ///< balance label
  engine::Ref<engine::Button> Decrement;  ///< the spend button

  void Update() override;

  /// Adds 10 to the balance.
  void OnIncrepemtnWith10();
  /// Takes 20 from the balance when it holds at least 20; otherwise changes nothing.
  void OnDecrementWith20();
};
