#pragma once

#include "template/di/injected_mono.h"

/// A screen button's target that loads the open scene again by its own build index; progress keys
/// are not touched.
class RestartUI : public InjectedMono {
 public:
  void RestartScene();
};
