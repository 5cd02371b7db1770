#pragma once
// The enemy tank's homing shell.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

/// Plain component on a shell copy (trigger volume and kinematic Rigidbody). Behaves like
/// EnemyBullet but deals its own TankEnemyDamage: homes on `target`, damages the target's TowerHP
/// once when the target's volume enters its trigger, and flies on to the last known position when
/// the target is removed.
class TankEnemyBullet : public engine::Component {
 public:
  float Speed = 10.0f;                        ///< units per second
  std::int32_t TankEnemyDamage = 10;          ///< damage dealt on a hit
  engine::Ref<engine::Transform> target;      ///< what it homes on (set by the shooter)
  engine::PrefabRef impactParticle;           ///< impact effect template (optional)
  engine::Vector3 impactNormal = engine::Vector3::up;  ///< up axis given to the impact effect
  engine::Vector3 lastBulletPosition;         ///< run-time: the target's last known position
  float i = 0.05f;                            ///< seconds between the end and the removal

  /// True once it hit or reached its end point and waits for its removal.
  bool spent() const { return _spent; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _spent = false;
};
