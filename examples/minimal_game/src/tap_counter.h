#pragma once
// TapCounter: the game's one rule. Each press of the button adds one tap, stores the total in the
// preferences (key "Taps", so it survives a restart), plays the tap sound and tells the scene's
// signal bus.

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"

/// The signal fired on the scene's bus after every tap.
struct TapsChanged {
  int taps = 0;  ///< the new total
};

/// Lives on the scene's system root, beside the MonoDI container, so other components can have it
/// injected (engine::In). The count is read from the preferences when the scene starts.
class TapCounter : public InjectedMono {
 public:
  engine::Ref<engine::AudioSource> _tapSound;  ///< played once per tap

  /// The button's operation: one more tap.
  void OnTap();
  /// Taps counted so far, across runs.
  int taps() const { return taps_; }

  void OnSyncAfterStart() override;

 private:
  int taps_ = 0;
};
