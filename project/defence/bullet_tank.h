#pragma once
// The player's tank shell.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

/// Plain component on a shell copy (trigger volume and a dynamic Rigidbody without gravity). On its
/// first contact with a volume tagged "Castle", "enemyBug" or "Building" it runs one damage pass
/// (Hit_2) along the line of the barrel it was fired from: every "Castle" and "enemyBug" object on
/// that line within 1000 units takes TankDamage, and every tagged hit gets an impact effect (2 s).
/// Later contacts of the same shell do nothing: it is spent and removed at the end of the frame.
class BulletTank : public engine::Component {
 public:
  engine::PrefabRef impactParticle;           ///< impact effect template (optional)
  engine::Ref<engine::Transform> ShootElement;  ///< muzzle it was fired from (set by EngineTank)
  std::int32_t TankDamage = 10;               ///< set to 10 on the first frame, whatever the file says

  /// The damage pass along ShootElement's line (the shell's own pose if the muzzle is gone).
  void Hit_2();
  /// True once its damage pass ran.
  bool spent() const { return _spent; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _spent = false;
};
