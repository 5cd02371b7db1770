#pragma once
// The enemy tank's homing shell.

#include <cstdint>

#include "project/defence/homing_bullet.h"

/// Plain component: a HomingBullet that deals its own TankEnemyDamage.
class TankEnemyBullet : public HomingBullet {
 public:
  std::int32_t TankEnemyDamage = 10;  ///< damage dealt on a hit

 protected:
  std::int32_t HitDamage() const override { return TankEnemyDamage; }
};
