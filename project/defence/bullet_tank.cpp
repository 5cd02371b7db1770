#include "project/defence/bullet_tank.h"

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "project/defence/defence_fx.h"
#include "project/defence/defence_score.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_hp.h"

void BulletTank::Start() { TankDamage = 10; }

void BulletTank::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Castle") || other.CompareTag("enemyBug") || other.CompareTag("Building")) Hit_2();
}

void BulletTank::Hit_2() {
  // One pass per shell: a shell touching two tagged volumes in one step would otherwise damage
  // everything on the line twice.
  if (_spent) return;
  _spent = true;
  const engine::Transform& from = ShootElement ? *ShootElement : *transform();
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*gameObject()->scene());
  const auto hits = world.RaycastAll(from.position(), from.forward(), 1000.0f);
  for (const engine::RaycastHit& hit : hits) {
    engine::GameObject* struck = hit.collider != nullptr ? hit.collider->gameObject() : nullptr;
    if (struck == nullptr) continue;
    const bool building = struck->CompareTag("Building");
    const bool castle = struck->CompareTag("Castle");
    const bool enemy = struck->CompareTag("enemyBug");
    if (!building && !castle && !enemy) continue;
    DefenceFx::SpawnEffect(impactParticle, hit.point, hit.normal, 2.0f);
    if (castle)
      if (auto* hp = struck->GetComponent<TowerHP>()) hp->Dmg_2(TankDamage);
    if (enemy)
      if (auto* hp = struck->GetComponent<EnemyHp>()) {
        const bool wasAlive = hp->EnemyHP > 0;
        hp->EnemyHP -= TankDamage;
        // The score counts the enemies whose health the player's own shells used up.
        if (wasAlive && hp->EnemyHP <= 0)
          if (auto* score = DefenceScore::Of(gameObject()->scene())) score->CountKill();
      }
  }
  // The contact that started the pass may lie off the barrel's line; the shell ends there all the same.
  engine::Destroy(gameObject());
}

ENGINE_REGISTER(BulletTank, engine::Component)
    .Field("impactParticle", &BulletTank::impactParticle)  // effect template
    .Field("ShootElement",   &BulletTank::ShootElement)    // set by EngineTank
    .Field("TankDamage",     &BulletTank::TankDamage);     // reset to 10 on the first frame
