#pragma once
// Writes the coin total into a text label.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Text;
}
class CoinsSystem;

class CoinsUI : public InjectedMono {
 public:
  engine::Ref<CoinsSystem> _coinsSystem;  ///< injected (In)
  engine::Ref<engine::Text> _coinsText;   ///< designer-set label

  /// Sets the label to the decimal total (a minus sign for negative values).
  void UpdateText();
};
