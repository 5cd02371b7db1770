#pragma once

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class InputSystem;

/// The injection sample's self-moving player: every frame it reads the scene's InputSystem keys
/// and steps its own object up (W), down (S), left (A) and right (D), in that order.
class PlayerController : public InjectedMono {
 public:
  engine::Ref<InputSystem> _inputSystem;  ///< marked In

  void Update() override;
};
