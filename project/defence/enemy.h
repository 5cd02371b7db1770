#pragma once
// The walking enemy creature: follows its path, stops to attack a base, tower or tank it meets, dies.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"

class EnemyHp;

/// Plain component on the creature's root object, which also carries its attack-range trigger and a
/// kinematic Rigidbody (so that its volumes meet the static volumes of towers and the base).
/// Animator booleans: "RUN", "Attack", "Victory", "Death".
///
/// The creature's attack animation has no events in this engine, so the creature keeps its own
/// attack clock instead: while "Attack" is on and it is alive it calls Shooting() (rangedAttack) or
/// GetDamage() every attackInterval seconds, the first one attackInterval after the attack began.
/// A dead creature stays where it is, plays "Death" and is removed 5 s after it died.
class Enemy : public engine::Component {
 public:
  engine::Ref<engine::Transform> shootElement;          ///< where its bullets appear
  engine::PrefabRef bullet;                             ///< bullet template (carries an EnemyBullet)
  engine::Ref<engine::GameObject> Enemybug;             ///< hit-volume object carrying its EnemyHp
  std::int32_t Creature_Damage = 10;                    ///< damage per bullet and per blow
  float Speed = 0.0f;                                   ///< walking speed, units per second
  std::vector<engine::Ref<engine::Transform>> waypoints;  ///< the path, in order
  int curWaypointIndex = 0;                             ///< run-time: waypoint walked to
  float previous_Speed = 0.0f;                          ///< speed to resume after an attack
  engine::Ref<engine::Animator> anim;                   ///< run-time: the Animator on its object
  engine::Ref<EnemyHp> Enemy_Hp;                        ///< run-time: the EnemyHp on Enemybug
  engine::Ref<engine::Transform> target;                ///< what it attacks, or empty
  engine::Ref<engine::GameObject> EnemyTarget;          ///< the object it attacks, or empty
  float attackInterval = 1.0f;  ///< seconds between two hits of the attack animation (> 0)
  bool rangedAttack = true;     ///< a hit fires a bullet (Shooting) rather than a blow (GetDamage)

  /// Fires one bullet from shootElement at target; nothing without a target or a bullet template.
  void Shooting();
  /// Deals Creature_Damage to EnemyTarget's TowerHP when it is tagged "Castle" or "Tank".
  void GetDamage();

  /// True once its health ran out.
  bool isDead() const { return _dead; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetAnim(const char* name, bool value);
  void ResumeWalk();

  bool _dead = false;
  bool _attacking = false;  // a target was taken and not yet given up
  float _attackTimer = 0.0f;
};
