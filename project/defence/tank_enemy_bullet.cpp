/*
 * Registers the shell with HomingBullet as its base, adding only its damage.
 */
#include "project/defence/tank_enemy_bullet.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(TankEnemyBullet, HomingBullet)
    .Field("TankEnemyDamage", &TankEnemyBullet::TankEnemyDamage);  // damage, default 10
