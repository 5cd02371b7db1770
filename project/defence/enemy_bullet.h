#pragma once
// The creature's homing bullet.

#include <cstdint>

#include "project/defence/homing_bullet.h"

class Enemy;

/// Plain component: a HomingBullet that deals its shooter's damage, or the damage the shooter left
/// with it when the shooter was removed while the bullet flew.
class EnemyBullet : public HomingBullet {
 public:
  engine::Ref<Enemy> twr;  ///< the shooter (may be removed while in flight)

  /// Damage to deal when the shooter is gone by the time the bullet lands (set by the shooter).
  void SetShooterDamage(std::int32_t damage) { _shooterDamage = damage; }

 protected:
  std::int32_t HitDamage() const override;

 private:
  std::int32_t _shooterDamage = 10;
};
