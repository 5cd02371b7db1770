/*
 * Turns a turret towards its target and runs attack cycles one after another. Update starts
 * shoot() whenever isShoot is false; the routine raises that flag, waits, then attacks whatever
 * target holds after the wait. A shooting tower hands its target, itself and dmg to a bullet copy,
 * while a catcher takes health directly through GetDamage. Update also polls TowerHp and requests
 * the tower's removal once its health is used up.
 */
#include "project/defence/tower.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "project/defence/defence_fx.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/tower_bullet.h"
#include "project/defence/tower_hp.h"

using engine::Quaternion;
using engine::Vector3;

void Tower::Start() {
  anim_2 = GetComponent<engine::Animator>();
  if (LookAtObj) homeY = LookAtObj->localEulerAngles().y;
  TowerHp = Towerbug ? Towerbug->GetComponent<TowerHP>() : nullptr;
  if (!TowerHp)
    engine::Log::Errorf("DEFENCE: tower \"{}\" has no TowerHP on its Towerbug object; it cannot be destroyed",
                        name());
}

// Keeps the effect loops inside the vector: with three entries, a ShootFX_size of 5 gives 3 and -1
// gives 0.
int Tower::UsedEffects() const { return std::clamp(ShootFX_size, 0, static_cast<int>(ShootFX.size())); }

void Tower::SetAnim(const char* parameter, bool value) {
  if (anim_2) anim_2->SetBool(parameter, value);
}

void Tower::Update() {
  if (_destroyed) return;
  const float dt = engine::Time::deltaTime();
  if (LookAtObj) {
    if (target) {
      const Vector3 d = target->position() - LookAtObj->position();
      // Straight above or below the turret there is no heading to turn to.
      if (d.x * d.x + d.z * d.z > 1e-8f) {
        // The height difference is dropped so that the turret only swings sideways and never
        // tilts.
        const Quaternion aim = Quaternion::LookRotation(Vector3(d.x, 0.0f, d.z));
        // Each frame closes a share of the remaining angle, 10% at dt 0.02; the cap stops a frame
        // longer than 0.2 s from asking for more than the whole turn.
        LookAtObj->SetRotation(Quaternion::Slerp(LookAtObj->rotation(), aim, std::min(dt * 5.0f, 1.0f)));
      }
    } else {
      LookAtObj->SetRotation(Quaternion::Slerp(LookAtObj->rotation(), Quaternion::Euler(0, homeY, 0), dt));
    }
  }
  if (!target)
    for (int k = 0; k < UsedEffects(); ++k)
      if (ShootFX[static_cast<size_t>(k)]) ShootFX[static_cast<size_t>(k)]->Stop();

  // shoot() holds isShoot until it ends, which keeps cycles from overlapping.
  if (!isShoot) StartRoutine(shoot());

  // A target tagged "Dead" can still exist as an object, so testing for an empty reference alone
  // would not end the grab.
  if (Catcher && (!target || target->CompareTag("Dead"))) StopCatcherAttack();

  if (TowerHp && TowerHp->CastleHp <= 0) {
    // Removal waits for the end of the frame, so the position can still be read below; the flag
    // makes a further Update return early, and the effect is spawned once.
    _destroyed = true;
    engine::Destroy(gameObject());
    const Vector3 at = Towerbug ? Towerbug->transform()->position() : transform()->position();
    DefenceFx::SpawnEffect(DestroyParticle, at, impactNormal_2, 3.0f);
  }
}

engine::Routine Tower::shoot() {
  isShoot = true;
  co_await engine::WaitForSeconds(shootDelay);
  if (target && !Catcher && bullet) {
    const Vector3 at = shootElement ? shootElement->position() : transform()->position();
    if (engine::GameObject* copy = engine::Instantiate(bullet, at, Quaternion::identity)) {
      if (auto* b = copy->GetComponent<TowerBullet>()) {
        b->target = target;
        b->twr = this;
        // On impact the bullet reads dmg through twr and falls back on this copy if the tower is
        // gone by then.
        b->SetTowerDamage(dmg);
      } else {
        engine::Log::Errorf("DEFENCE: tower \"{}\": bullet template {} has no TowerBullet", name(), bullet.path);
      }
    }
    for (int k = 0; k < UsedEffects(); ++k)
      if (ShootFX[static_cast<size_t>(k)]) ShootFX[static_cast<size_t>(k)]->Play();
  }
  if (target && Catcher) {
    SetAnim("Attack", true);
    SetAnim("T_pose", false);
    GetDamage();
  }
  isShoot = false;
}

void Tower::StopCatcherAttack() {
  target = nullptr;
  SetAnim("Attack", false);
  SetAnim("T_pose", true);
}

void Tower::GetDamage() {
  if (!target) return;
  // A target without an EnemyHp takes no damage from the blow.
  if (auto* hp = target->GetComponent<EnemyHp>()) hp->EnemyHP -= dmg;
}

ENGINE_REGISTER(Tower, engine::Component)
    .Field("Catcher",         &Tower::Catcher)          // grabbing tower, default false
    .Field("shootElement",    &Tower::shootElement)     // muzzle transform
    .Field("Towerbug",        &Tower::Towerbug)         // hit-volume object with the TowerHP
    .Field("LookAtObj",       &Tower::LookAtObj)        // turret transform
    .Field("bullet",          &Tower::bullet)           // bullet template
    .Field("ShootFX_size",    &Tower::ShootFX_size)     // effects used
    .Field("ShootFX",         &Tower::ShootFX)          // muzzle effects
    .Field("DestroyParticle", &Tower::DestroyParticle)  // destruction effect template
    .Field("impactNormal_2",  &Tower::impactNormal_2)   // its up axis
    .Field("dmg",             &Tower::dmg)              // damage, default 10
    .Field("shootDelay",      &Tower::shootDelay);      // seconds between attacks, default 1
