#pragma once
// The money balance label of the HUD.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Text;
}
class MoneySystem;

/// Writes the wallet's balance as a plain decimal ("1250") into the label on its own object, once,
/// when the scene starts; a win's reward shows from the next scene on.
class MoneyText : public InjectedMono {
 public:
  engine::Ref<MoneySystem> _money;  ///< the scene's wallet (In)
  engine::Ref<engine::Text> _text;  ///< the label on this object (Get)

  /// Fills the label.
  void OnSyncStart() override;
};
