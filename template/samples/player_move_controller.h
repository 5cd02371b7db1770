#pragma once

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class InputSystem;
class PlayerSingle;

/// The injection sample's remote control: every frame it reads the scene's InputSystem keys and
/// moves the scene's PlayerSingle up (W), down (S), left (A) and right (D), in that order.
class PlayerMoveController : public InjectedMono {
 public:
  engine::Ref<InputSystem> _inputSystem;  ///< marked In
  engine::Ref<PlayerSingle> _player;      ///< marked In: the scene's single player

  void Update() override;
};
