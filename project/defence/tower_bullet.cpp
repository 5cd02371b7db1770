#include "project/defence/tower_bullet.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower.h"
#include "project/defence/tower_hp.h"

void TowerBullet::Start() {
  if (!target) lastBulletPosition = transform()->position();
}

void TowerBullet::Update() {
  if (_spent) return;
  const bool reached =
      DefenceFx::HomingStep(*transform(), target, lastBulletPosition, Speed, engine::Time::deltaTime());
  if (!reached) return;
  // A frame without a physics step can carry the bullet onto its target before the contact is
  // reported; landing on the target is a touch all the same.
  // A target that is no longer fair game (tagged "Dead") takes no damage, but the bullet still
  // makes its impact rather than sitting on it.
  if (!target || !Strike(*target->gameObject())) hit();
}

void TowerBullet::OnTriggerEnter(engine::Collider& other) {
  if (_spent || !target || other.gameObject() != target->gameObject()) return;
  Strike(*other.gameObject());
}

bool TowerBullet::Strike(const engine::GameObject& struck) {
  // The tower may have been destroyed while the bullet flew.
  const std::int32_t damage = twr ? twr->dmg : _towerDamage;
  bool struckHome = false;
  if (target->CompareTag("enemyBug")) {
    if (auto* hp = target->GetComponent<EnemyHp>()) hp->Dmg(damage);
    struckHome = true;
  } else if (struck.CompareTag("Tank")) {
    if (auto* hp = target->GetComponent<TowerHP>()) hp->CastleHp -= damage;
    struckHome = true;
  }
  if (struckHome) hit();
  return struckHome;
}

void TowerBullet::hit() {
  if (_spent) return;
  _spent = true;
  engine::Destroy(gameObject());
  const engine::Vector3 at = target ? target->position() : transform()->position();
  DefenceFx::SpawnEffect(impactParticle, at, impactNormal, 3.0f, target ? target.get() : nullptr);
}

ENGINE_REGISTER(TowerBullet, engine::Component)
    .Field("Speed",          &TowerBullet::Speed)           // units per second, default 12
    .Field("target",         &TowerBullet::target)          // set by the tower
    .Field("impactParticle", &TowerBullet::impactParticle)  // effect template
    .Field("impactNormal",   &TowerBullet::impactNormal)    // effect up axis
    .Field("twr",            &TowerBullet::twr);            // set by the tower
