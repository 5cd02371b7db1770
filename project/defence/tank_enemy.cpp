/*
 * Walks an enemy tank along its waypoints and halts it to shell a "Tank" volume in range. The
 * trigger callbacks take and drop the target, Update reads it each frame to start shots, give up a
 * destroyed target and walk, and the shoot() routine fires after its delay. `target`,
 * `EnemyTarget`, `_attacking` and `Speed` change together: taking a target zeroes Speed, and
 * MoveAgain restores it from previous_Speed, which Start must have saved first.
 */
#include "project/defence/tank_enemy.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "project/defence/defence_fx.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tank_enemy_bullet.h"

void TankEnemy::Start() {
  Enemy_Hp = Enemybug ? Enemybug->GetComponent<EnemyHp>() : nullptr;
  if (!Enemy_Hp)
    engine::Log::Errorf("DEFENCE: enemy tank \"{}\" has no EnemyHp on its Enemybug object; it cannot be killed",
                        name());
  previous_Speed = Speed;
}

void TankEnemy::Update() {
  if (target) {
    // isShoot holds back a second routine while one waits; without it every frame would queue
    // another shell.
    if (!isShoot) StartRoutine(shoot());
    if (target->CompareTag("Castle_Destroyed")) MoveAgain();
  } else if (_attacking) {
    // The target was removed outright: without this the tank would stand still for good.
    MoveAgain();
  }

  // Comes after the target checks, so a tank that has just given up its target is stepped with its
  // restored Speed in this same frame.
  DefenceFx::WalkStep(*transform(), waypoints, curWaypointIndex, Speed, engine::Time::deltaTime(), !EnemyTarget);

  if (Enemy_Hp && Enemy_Hp->EnemyHP <= 0 && !_dead) {
    _dead = true;
    Speed = 0.0f;
    // The object lasts until the end of the frame, so its transforms can still be read below for
    // the effect's position.
    engine::Destroy(gameObject());
    const engine::Vector3 at = Enemybug ? Enemybug->transform()->position() : transform()->position();
    DefenceFx::SpawnEffect(DestroyParticle, at, impactNormal_2, 3.0f);
  }
}

void TankEnemy::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Tank")) return;
  Speed = 0.0f;
  EnemyTarget = other.gameObject();
  target = other.transform();
  _attacking = true;
  DefenceFx::FaceLevel(*transform(), target->position());
}

void TankEnemy::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Tank")) MoveAgain();
}

void TankEnemy::MoveAgain() {
  target = nullptr;
  EnemyTarget = nullptr;
  _attacking = false;
  Speed = previous_Speed;
  // With the index outside the path, or the waypoint's reference empty, the tank keeps the heading
  // it had.
  if (curWaypointIndex >= 0 && curWaypointIndex < static_cast<int>(waypoints.size()) &&
      waypoints[static_cast<size_t>(curWaypointIndex)])
    DefenceFx::Face(*transform(), waypoints[static_cast<size_t>(curWaypointIndex)]->position());
}

engine::Routine TankEnemy::shoot() {
  isShoot = true;
  // The target can be dropped or replaced during this wait, so it is tested only afterwards, and
  // the shell homes on the one held then.
  co_await engine::WaitForSeconds(shootDelay);
  if (target && bullet) {
    const engine::Vector3 at = shootElement ? shootElement->position() : transform()->position();
    if (engine::GameObject* copy = engine::Instantiate(bullet, at, engine::Quaternion::identity)) {
      if (auto* b = copy->GetComponent<TankEnemyBullet>())
        b->target = target;
      else
        engine::Log::Errorf("DEFENCE: enemy tank \"{}\": shell template {} has no TankEnemyBullet", name(),
                            bullet.path);
    }
    for (auto& fx : ShootFX)
      if (fx) fx->Play();
  }
  // Cleared even when no shell was fired; otherwise Update could never start another shot.
  isShoot = false;
}

ENGINE_REGISTER(TankEnemy, engine::Component)
    .Field("shootElement",    &TankEnemy::shootElement)     // muzzle transform
    .Field("bullet",          &TankEnemy::bullet)           // shell template
    .Field("DestroyParticle", &TankEnemy::DestroyParticle)  // death effect template
    .Field("Enemybug",        &TankEnemy::Enemybug)         // hit-volume object with the EnemyHp
    .Field("Creature_Damage", &TankEnemy::Creature_Damage)  // default 10 (unused by the shells)
    .Field("Speed",           &TankEnemy::Speed)            // units per second
    .Field("shootDelay",      &TankEnemy::shootDelay)       // seconds between shots, default 1
    .Field("waypoints",       &TankEnemy::waypoints)        // path (set by the spawner)
    .Field("previous_Speed",  &TankEnemy::previous_Speed)   // set from Speed on the first frame
    .Field("ShootFX",         &TankEnemy::ShootFX)          // muzzle effects
    .Field("impactNormal_2",  &TankEnemy::impactNormal_2);  // death effect up axis
