/*
 * Reads a creature bullet's damage at impact, so a shooter's Creature_Damage changed in mid-flight
 * still counts.
 */
#include "project/defence/enemy_bullet.h"

#include "engine/core/reflection.h"
#include "project/defence/enemy.h"

std::int32_t EnemyBullet::HitDamage() const { return twr ? twr->Creature_Damage : _shooterDamage; }

ENGINE_REGISTER(EnemyBullet, HomingBullet)
    .Field("twr", &EnemyBullet::twr);  // set by the shooter
