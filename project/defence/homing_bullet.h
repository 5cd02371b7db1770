#pragma once
// The homing rule both enemy projectiles share.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

/// Base of `EnemyBullet` and `TankEnemyBullet`, on a copy that carries a trigger volume and a
/// kinematic Rigidbody. It homes on `target`; when the target's own volume enters its trigger it
/// deals HitDamage() to the target's TowerHP, leaves an impact effect on the target for 3 s and is
/// removed `i` seconds later. A bullet whose target is removed flies on to the target's last known
/// position and is removed there with its impact effect. It only ever hits its own target, and hits
/// at most once.
class HomingBullet : public engine::Component {
 public:
  float Speed = 10.0f;                        ///< units per second
  engine::Ref<engine::Transform> target;      ///< what it homes on (set by the shooter)
  engine::PrefabRef impactParticle;           ///< impact effect template (optional)
  engine::Vector3 impactNormal = engine::Vector3::up;  ///< up axis given to the impact effect
  engine::Vector3 lastBulletPosition;         ///< run-time: the target's last known position
  float i = 0.05f;                            ///< seconds between the hit and the removal

  /// True once it hit or reached its end point and waits for its removal.
  bool spent() const { return _spent; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  /// The damage a hit deals, read at the moment of the hit.
  virtual std::int32_t HitDamage() const = 0;

 private:
  bool _spent = false;
};
