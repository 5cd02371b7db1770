#pragma once
// The defence mode's wave, win and loss sounds.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class DefenceHud;

/// Watches the field through the HUD's references (it changes nothing): a wave's first spawn plays
/// `_waveStart`; the base or the player's tank reaching 0 health plays `_lose` once; once a wave has
/// begun, every wave spawned in full with no creature or enemy tank left plays `_win` once. Win and loss are final:
/// after one, neither plays again in the scene.
class DefenceSounds : public engine::Component {
 public:
  engine::Ref<DefenceHud> _hud;                   ///< the field's HUD (base, tank, waves)
  engine::Ref<engine::AudioSource> _waveStart;    ///< a wave begins
  engine::Ref<engine::AudioSource> _win;          ///< the field is cleared
  engine::Ref<engine::AudioSource> _lose;         ///< the base or the tank is destroyed

  void Update() override;

 private:
  bool _creaturesStarted = false;
  bool _tanksStarted = false;
  bool _over = false;
};
