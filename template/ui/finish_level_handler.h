#pragma once

#include "template/di/injected_mono.h"

/// The finish screen: shows the win or lose view when a level is announced as over.
class FinishLevelHandler : public InjectedMono {
 public:
  /// Announces the end of a level on the signal bus (fired by SceneProgression's routines).
  struct FinishSignal {
    bool IsWin = false;       ///< won (true) or lost
    int AmountOfPoints = 0;   ///< points to show and, for a win, to pay
    bool ShowPoints = false;  ///< whether the view shows the points
  };
};
