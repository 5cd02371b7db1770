#include "project/defence/enemy.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/enemy_bullet.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_hp.h"

void Enemy::Start() {
  anim = GetComponent<engine::Animator>();
  Enemy_Hp = Enemybug ? Enemybug->GetComponent<EnemyHp>() : nullptr;
  if (!Enemy_Hp)
    engine::Log::Errorf("DEFENCE: enemy \"{}\" has no EnemyHp on its Enemybug object; it cannot be killed", name());
  previous_Speed = Speed;
}

void Enemy::SetAnim(const char* parameter, bool value) {
  if (anim) anim->SetBool(parameter, value);
}

void Enemy::Update() {
  const float dt = engine::Time::deltaTime();
  if (!DefenceFx::WalkStep(*transform(), waypoints, curWaypointIndex, Speed, dt, !EnemyTarget))
    SetAnim("Victory", true);

  if (Enemy_Hp && Enemy_Hp->EnemyHP <= 0) {
    Speed = 0.0f;
    // Asked for once: asking again every frame would keep moving the removal further away.
    if (!_dead) engine::Destroy(gameObject(), 5.0f);
    _dead = true;
    SetAnim("Death", true);
  }
  // A target that was removed outright is given up like a destroyed one; otherwise the creature
  // would stand there attacking nothing for good.
  if (_attacking && !_dead && (!EnemyTarget || EnemyTarget->CompareTag("Castle_Destroyed"))) ResumeWalk();

  if (_attacking && !_dead && anim && anim->GetBool("Attack") && attackInterval > 0.0f) {
    _attackTimer += dt;
    if (_attackTimer >= attackInterval) {
      _attackTimer -= attackInterval;
      if (rangedAttack)
        Shooting();
      else
        GetDamage();
    }
  }
}

void Enemy::ResumeWalk() {
  SetAnim("Attack", false);
  SetAnim("RUN", true);
  EnemyTarget = nullptr;
  target = nullptr;
  _attacking = false;
  _attackTimer = 0.0f;
  Speed = previous_Speed;
}

void Enemy::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Castle") && !other.CompareTag("Tank")) return;
  Speed = 0.0f;
  if (EnemyTarget.get() != other.gameObject()) _attackTimer = 0.0f;
  EnemyTarget = other.gameObject();
  target = other.transform();
  _attacking = true;
  DefenceFx::FaceLevel(*transform(), target->position());
  SetAnim("RUN", false);
  SetAnim("Attack", true);
}

void Enemy::Shooting() {
  if (!target || !bullet) return;
  const engine::Vector3 at = shootElement ? shootElement->position() : transform()->position();
  engine::GameObject* copy = engine::Instantiate(bullet, at, engine::Quaternion::identity);
  if (copy == nullptr) return;
  if (auto* b = copy->GetComponent<EnemyBullet>()) {
    b->target = target;
    b->twr = this;
    b->SetShooterDamage(Creature_Damage);
  } else {
    engine::Log::Errorf("DEFENCE: enemy \"{}\": bullet template {} has no EnemyBullet", name(), bullet.path);
  }
}

void Enemy::GetDamage() {
  if (!EnemyTarget) return;
  if (EnemyTarget->CompareTag("Castle") || EnemyTarget->CompareTag("Tank"))
    if (auto* hp = EnemyTarget->GetComponent<TowerHP>()) hp->Dmg_2(Creature_Damage);
}

ENGINE_REGISTER(Enemy, engine::Component)
    .Field("shootElement",    &Enemy::shootElement)     // muzzle transform
    .Field("bullet",          &Enemy::bullet)           // bullet template
    .Field("Enemybug",        &Enemy::Enemybug)         // hit-volume object with the EnemyHp
    .Field("Creature_Damage", &Enemy::Creature_Damage)  // damage per hit, default 10
    .Field("Speed",           &Enemy::Speed)            // units per second
    .Field("waypoints",       &Enemy::waypoints)        // path (set by the spawner)
    .Field("previous_Speed",  &Enemy::previous_Speed)   // set from Speed on the first frame
    .Field("attackInterval",  &Enemy::attackInterval)   // seconds between hits, default 1
    .Field("rangedAttack",    &Enemy::rangedAttack);    // true: bullets, false: blows
