#pragma once

#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

/// The first scene's forwarder: two frames after its first frame it sets the target frame rate to
/// 60 and opens the stored level through SceneProgression::LoadNextSceneFromFirstScene.
class FirstScene : public InjectedMono {
 public:
  void Start() override;

 private:
  engine::Routine Forward();
};
