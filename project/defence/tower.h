#pragma once
// A defence tower: turns its turret to the target its range volume holds and attacks it.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"

class TowerHP;

/// Plain component on the tower's root. A shooting tower fires a homing TowerBullet every
/// shootDelay seconds at its target; a catcher tower (Catcher) plays its grabbing attack
/// (Animator booleans "Attack" and "T_pose") and deals one blow per attack cycle. Its target is
/// chosen by the TowerTrigger on its range volume. When the TowerHP on Towerbug runs out the
/// tower is removed at the end of that frame and leaves DestroyParticle for 3 s.
///
/// The attack animation has no events in this engine, so the catcher's blow (GetDamage) is dealt
/// by the attack cycle itself, at the moment it switches "Attack" on.
class Tower : public engine::Component {
 public:
  bool Catcher = false;                          ///< true: grabbing attack, no bullets
  engine::Ref<engine::Transform> shootElement;   ///< where bullets appear
  engine::Ref<engine::GameObject> Towerbug;      ///< hit-volume object carrying its TowerHP
  engine::Ref<engine::Transform> LookAtObj;      ///< the turret part that turns
  engine::PrefabRef bullet;                      ///< bullet template (carries a TowerBullet)
  int ShootFX_size = 0;                          ///< how many of ShootFX are used (clamped to its size)
  std::vector<engine::Ref<engine::ParticleSystem>> ShootFX;  ///< muzzle effects
  engine::PrefabRef DestroyParticle;             ///< effect left when the tower is destroyed
  engine::Vector3 impactNormal_2 = engine::Vector3::up;  ///< up axis of that effect
  engine::Ref<engine::Transform> target;         ///< current target, set by TowerTrigger
  std::int32_t dmg = 10;                         ///< damage per bullet or blow
  float shootDelay = 1.0f;                       ///< seconds between attacks
  bool isShoot = false;                          ///< run-time: an attack cycle is running
  engine::Ref<engine::Animator> anim_2;          ///< run-time: the Animator on its object
  engine::Ref<TowerHP> TowerHp;                  ///< run-time: the TowerHP on Towerbug
  float homeY = 0.0f;                            ///< run-time: the turret's rest heading, degrees

  /// One attack cycle: waits shootDelay seconds of scaled time, then attacks target if there is
  /// one. Started by Update whenever no cycle runs, owned by this component.
  engine::Routine shoot();
  /// Ends a catcher's attack: drops the target, "Attack" off, "T_pose" on.
  void StopCatcherAttack();
  /// One blow: subtracts dmg from the EnemyHp on the target's object (if it has one).
  void GetDamage();

  /// True once the tower has been destroyed (its removal is pending).
  bool destroyed() const { return _destroyed; }

  void Start() override;
  void Update() override;

 private:
  void SetAnim(const char* name, bool value);
  int UsedEffects() const;
  bool _destroyed = false;
};
