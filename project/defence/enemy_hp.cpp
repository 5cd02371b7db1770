/*
 * Keeps an enemy's health and marks its object "Dead"; Enemy and TankEnemy poll EnemyHP themselves
 * to die.
 */
#include "project/defence/enemy_hp.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

void EnemyHp::Dmg(int DMGcount) { EnemyHP -= DMGcount; }

void EnemyHp::Update() {
  if (EnemyHP <= 0) gameObject()->SetTag("Dead");
}

ENGINE_REGISTER(EnemyHp, engine::Component)
    .Field("EnemyHP", &EnemyHp::EnemyHP);  // health, default 30
