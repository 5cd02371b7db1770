#pragma once

#include "template/di/injected_mono.h"

/// The signal sample's sender: every frame in which W, S, D or A is held it fires an
/// InputSignalData with the four keys' states on the scene's bus; nothing in a frame without one.
class InputSignalSystem : public InjectedMono {
 public:
  void Update() override;
};
