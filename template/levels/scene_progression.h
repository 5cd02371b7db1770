#pragma once

#include "template/di/injected_mono.h"

/// The scene's level progression service (on the system root of every scene).
class SceneProgression : public InjectedMono {
 public:
  ~SceneProgression() override;
};
