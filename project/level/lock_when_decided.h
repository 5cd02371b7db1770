#pragma once
// Locks a screen button once the level is decided.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Button;
}
class LevelOutcome;

/// On a HUD button that would restart or leave the level (the restart button; a map button): once
/// the level is decided (LevelOutcome) the button stops taking presses and looks it: every graphic
/// of the button and its children is drawn at _dimAlpha of its alpha. In a scene without a
/// LevelOutcome the button is never locked.
class LockWhenDecided : public InjectedMono {
 public:
  engine::Ref<LevelOutcome> _outcome;  ///< the level's outcome (In)
  engine::Ref<engine::Button> _button; ///< the button on this object (Get)
  float _dimAlpha = 0.35f;             ///< alpha factor of the locked look

  void OnSyncStart() override;
  void OnSyncAfterStart() override;

  /// Locks the button now (once).
  void Lock();
  bool locked() const { return _locked; }

 private:
  bool _locked = false;
};
