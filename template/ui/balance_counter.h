#pragma once
// The win view's balance line: counts up from the balance the level started with to the new one.

#include <memory>

#include "engine/core/object.h"
#include "template/di/injected_mono.h"
#include "template/utils/counter_animation_with_step.h"

namespace engine {
class AudioSource;
class Text;
}
class MoneySystem;

/// On a line inside a finish view. It notes the wallet's balance when the scene starts (what the
/// HUD's balance pill shows) and, each time its view is shown, counts `_text` from that balance to
/// the wallet's balance then, with the template's step counter: one step per frame, about `_frames`
/// frames in all, written as "$1400", with `_stepSound` every third step and on the last. The HUD pill is not touched.
class BalanceCounter : public InjectedMono {
 public:
  engine::Ref<MoneySystem> _money;  ///< the scene's wallet (In)
  engine::Ref<engine::Text> _text;  ///< the number label
  int _frames = 40;                 ///< frames the count takes
  engine::Ref<engine::AudioSource> _stepSound;  ///< a tick per counted step; may be empty

  void OnSyncStart() override;
  void OnEnable() override;
  void Update() override;
  /// The balance counted from (the scene's starting balance).
  int From() const { return _from; }
  /// The counter running now, or nullptr.
  const CounterAnimationWithStep* Counter() const { return _counter.get(); }

 private:
  void Begin();
  int _from = 0;
  bool _ready = false;
  std::unique_ptr<CounterAnimationWithStep> _counter;
};
