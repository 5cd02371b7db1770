#pragma once
// The finish screen of a level: pays a win's reward and shows the win or the lose view.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class FinishView;
class MoneySystem;

/// Listens for FinishSignal on the scene's bus. A win with 1 or more points pays them into the
/// wallet at once (before any press) and shows the win view; a loss pays nothing and shows the lose
/// view without its reward line. The press operations are meant for the views' buttons.
class FinishLevelHandler : public InjectedMono {
 public:
  /// Announces the end of a level on the signal bus (fired by SceneProgression's routines).
  struct FinishSignal {
    bool IsWin = false;       ///< won (true) or lost
    int AmountOfPoints = 0;   ///< points to show and, for a win, to pay
    bool ShowPoints = false;  ///< whether the view shows the points
  };

  engine::Ref<MoneySystem> _money;  ///< the scene's wallet (In)
  engine::Ref<FinishView> _success; ///< the win view
  engine::Ref<FinishView> _fail;    ///< the lose view

  /// Subscribes OnFinishLevel to FinishSignal.
  void OnSyncStart() override;
  /// Pays (wins only) and shows the matching view.
  void OnFinishLevel(FinishSignal obj);
  /// Counts the win and loads the next level (a random one after the last).
  void OnPressNext();
  /// Loads this level again; progress and balance are unchanged.
  void OnPressReplay();
};
