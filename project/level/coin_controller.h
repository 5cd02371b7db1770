#pragma once
// A coin: collected by the flying projectile, then rises and fades out.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "template/di/injected_mono.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine
class CoinsSystem;

/// On each coin, whose object carries a trigger volume and a renderer whose material has "_Alpha".
/// Only a collider whose own object carries a live ProjectileController collects it.
class CoinController : public InjectedMono {
 public:
  engine::Ref<CoinsSystem> _coinsSystem;                 ///< injected (In)
  engine::Ref<engine::Animator> _animator;               ///< idle animation, taken on the first frame
  engine::Ref<engine::Renderer> _renderer;               ///< taken on the first frame
  engine::MaterialOverrides _materialPropertyBlock;  ///< the coin's overrides

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// Rises 30 frames at 7 units/s while fading from alpha 1 towards 0, then deactivates the coin.
  engine::Routine AnimateCoinUp();
};
