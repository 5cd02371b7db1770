#pragma once
// The enemy tank: follows its path, stops to shell the player's tank while it is in range, dies.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

class EnemyHp;

/// Plain component on the enemy tank's root object, which carries its range trigger and a
/// kinematic Rigidbody. It attacks only volumes tagged "Tank": one shell every shootDelay seconds
/// while it holds a target, walking on when the target leaves its range, is destroyed
/// ("Castle_Destroyed") or is removed. When its health runs out it is removed at the end of that
/// frame and leaves DestroyParticle for 3 s.
class TankEnemy : public engine::Component {
 public:
  engine::Ref<engine::Transform> shootElement;  ///< where its shells appear
  engine::PrefabRef bullet;                     ///< shell template (carries a TankEnemyBullet)
  engine::PrefabRef DestroyParticle;            ///< death effect template (optional)
  engine::Ref<engine::GameObject> Enemybug;     ///< hit-volume object carrying its EnemyHp
  std::int32_t Creature_Damage = 10;            ///< kept for designers; the shells deal their own damage
  float Speed = 0.0f;                           ///< units per second
  float shootDelay = 1.0f;                      ///< seconds between shots
  bool isShoot = false;                         ///< run-time: a shot is pending
  std::vector<engine::Ref<engine::Transform>> waypoints;  ///< the path, in order
  int curWaypointIndex = 0;                     ///< run-time: waypoint driven to
  float previous_Speed = 0.0f;                  ///< speed to resume after an attack
  engine::Ref<EnemyHp> Enemy_Hp;                ///< run-time: the EnemyHp on Enemybug
  engine::Ref<engine::Transform> target;        ///< what it shoots at, or empty
  engine::Ref<engine::GameObject> EnemyTarget;  ///< the object it shoots at, or empty
  std::vector<engine::Ref<engine::ParticleSystem>> ShootFX;  ///< muzzle effects played at each shot
  engine::Vector3 impactNormal_2 = engine::Vector3::up;      ///< up axis of the death effect

  /// Drops the current target and drives on at previous_Speed, facing the current waypoint.
  void MoveAgain();
  /// One shot: waits shootDelay seconds of scaled time, then fires at target if it is still there.
  /// Started by Update, owned by this component; ends after the shot.
  engine::Routine shoot();

  /// True once its health ran out (it is removed at the end of that frame).
  bool isDead() const { return _dead; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool _dead = false;
  bool _attacking = false;  // a target was taken and not yet given up
};
