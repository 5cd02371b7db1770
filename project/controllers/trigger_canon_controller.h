#pragma once
// A cannon's suction volume: starts the suction tweens when the flying projectile enters it.

#include "engine/core/object.h"
#include "project/controllers/contact_counter.h"
#include "template/di/injected_mono.h"

class CanonManager;

/// On the cannon's own object next to its CanonController, with a trigger volume. Only a collider
/// on the projectile's own object counts (ancestors are not searched).
class TriggerCanonController : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;  ///< injected (In)

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  ContactCounter _inside;
};
