#pragma once
// A tower's homing bullet.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

class Tower;

/// Plain component on a bullet copy (trigger volume and kinematic Rigidbody). It homes on
/// `target` and strikes once: an "enemyBug" target loses the tower's dmg from its EnemyHp, a
/// "Tank" target from its TowerHP, and the bullet is removed with an impact effect (3 s, riding on
/// the target). A bullet whose target is removed flies on to its last known position and makes
/// its impact there. Reaching the target's position counts as touching it.
class TowerBullet : public engine::Component {
 public:
  float Speed = 12.0f;                        ///< units per second
  engine::Ref<engine::Transform> target;      ///< what it homes on (set by the tower)
  engine::PrefabRef impactParticle;           ///< impact effect template (optional)
  engine::Vector3 impactNormal = engine::Vector3::up;  ///< up axis given to the impact effect
  engine::Vector3 lastBulletPosition;         ///< run-time: the target's last known position
  engine::Ref<Tower> twr;                     ///< the shooter (may be removed while in flight)

  /// The impact: removes the bullet at the end of the frame and leaves the impact effect. Once.
  void hit();
  /// Damage to deal when the tower is gone by the time the bullet lands (set by the tower).
  void SetTowerDamage(std::int32_t damage) { _towerDamage = damage; }
  /// True once it made its impact.
  bool spent() const { return _spent; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool Strike(const engine::GameObject& struck);  // true when it dealt damage and made its impact
  bool _spent = false;
  std::int32_t _towerDamage = 10;
};
