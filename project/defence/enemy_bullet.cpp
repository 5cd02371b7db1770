#include "project/defence/enemy_bullet.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/enemy.h"
#include "project/defence/tower_hp.h"

void EnemyBullet::Start() {
  // Fired without a live target, the bullet ends where it is rather than at the world origin.
  if (!target) lastBulletPosition = transform()->position();
}

void EnemyBullet::Update() {
  const bool reached =
      DefenceFx::HomingStep(*transform(), target, lastBulletPosition, Speed, engine::Time::deltaTime());
  if (!target && reached && !_spent) {
    _spent = true;
    engine::Destroy(gameObject(), i);
    DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f);
  }
}

void EnemyBullet::OnTriggerEnter(engine::Collider& other) {
  if (_spent || !target || other.gameObject() != target->gameObject()) return;
  _spent = true;
  // The shooter may have died and been removed while the bullet flew.
  const std::int32_t damage = twr ? twr->Creature_Damage : _shooterDamage;
  if (auto* hp = target->GetComponent<TowerHP>()) hp->Dmg_2(damage);
  engine::Destroy(gameObject(), 0.05f);
  DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f, target.get());
}

ENGINE_REGISTER(EnemyBullet, engine::Component)
    .Field("Speed",          &EnemyBullet::Speed)           // units per second, default 10
    .Field("target",         &EnemyBullet::target)          // set by the shooter
    .Field("impactParticle", &EnemyBullet::impactParticle)  // effect template
    .Field("impactNormal",   &EnemyBullet::impactNormal)    // effect up axis
    .Field("twr",            &EnemyBullet::twr)             // set by the shooter
    .Field("i",              &EnemyBullet::i);              // removal delay, default 0.05 s
