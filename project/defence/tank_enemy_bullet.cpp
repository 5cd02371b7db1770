#include "project/defence/tank_enemy_bullet.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/tower_hp.h"

void TankEnemyBullet::Start() {
  if (!target) lastBulletPosition = transform()->position();
}

void TankEnemyBullet::Update() {
  const bool reached =
      DefenceFx::HomingStep(*transform(), target, lastBulletPosition, Speed, engine::Time::deltaTime());
  if (!target && reached && !_spent) {
    _spent = true;
    engine::Destroy(gameObject(), i);
    DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f);
  }
}

void TankEnemyBullet::OnTriggerEnter(engine::Collider& other) {
  if (_spent || !target || other.gameObject() != target->gameObject()) return;
  _spent = true;
  if (auto* hp = target->GetComponent<TowerHP>()) hp->Dmg_2(TankEnemyDamage);
  engine::Destroy(gameObject(), 0.05f);
  DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f, target.get());
}

ENGINE_REGISTER(TankEnemyBullet, engine::Component)
    .Field("Speed",           &TankEnemyBullet::Speed)            // units per second, default 10
    .Field("TankEnemyDamage", &TankEnemyBullet::TankEnemyDamage)  // damage, default 10
    .Field("target",          &TankEnemyBullet::target)           // set by the shooter
    .Field("impactParticle",  &TankEnemyBullet::impactParticle)   // effect template
    .Field("impactNormal",    &TankEnemyBullet::impactNormal)     // effect up axis
    .Field("i",               &TankEnemyBullet::i);               // removal delay, default 0.05 s
