#include "project/defence/homing_bullet.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/tower_hp.h"

void HomingBullet::Start() {
  // Fired without a live target, the bullet ends where it is rather than at the world origin.
  if (!target) lastBulletPosition = transform()->position();
}

void HomingBullet::Update() {
  const bool reached =
      DefenceFx::HomingStep(*transform(), target, lastBulletPosition, Speed, engine::Time::deltaTime());
  if (!target && reached && !_spent) {
    _spent = true;
    engine::Destroy(gameObject(), i);
    DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f);
  }
}

void HomingBullet::OnTriggerEnter(engine::Collider& other) {
  if (_spent || !target || other.gameObject() != target->gameObject()) return;
  _spent = true;
  if (auto* hp = target->GetComponent<TowerHP>()) hp->Dmg_2(HitDamage());
  engine::Destroy(gameObject(), 0.05f);
  DefenceFx::SpawnEffect(impactParticle, transform()->position(), impactNormal, 3.0f, target.get());
}

ENGINE_REGISTER(HomingBullet, engine::Component)
    .Field("Speed",          &HomingBullet::Speed)           // units per second, default 10
    .Field("target",         &HomingBullet::target)          // set by the shooter
    .Field("impactParticle", &HomingBullet::impactParticle)  // effect template
    .Field("impactNormal",   &HomingBullet::impactNormal)    // effect up axis
    .Field("i",              &HomingBullet::i);              // removal delay, default 0.05 s
