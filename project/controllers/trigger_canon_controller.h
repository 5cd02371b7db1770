#pragma once
// A cannon's suction volume: starts the suction tweens when the flying projectile enters it.

#include "project/game_deps.h"
#if CANNON_GAMEPLAY

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

class CanonManager;

/// On the cannon's own object next to its CanonController, with a trigger volume. Only a collider
/// on the projectile's own object counts (ancestors are not searched).
class TriggerCanonController : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;  ///< injected (In)

  void OnTriggerEnter(engine::Collider& other) override;
};

#endif  // CANNON_GAMEPLAY
