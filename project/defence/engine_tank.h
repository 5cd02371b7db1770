#pragma once
// The player's tank: axes drive and turn the hull, the turret follows the pointer over the ground,
// "Fire1" fires shells from the barrels in turn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

class TowerHP;

/// Plain component on the tank's root, which carries a kinematic Rigidbody. Every physics step, in
/// this order: Fire(), Move(), Rotates(), RotatesTower(). Driving reads the raw axes "Vertical"
/// (MoveSpeed 2 units per second at full axis along the hull's forward) and "Horizontal"
/// (RotateSpeed 60 degrees per second). Every release of "Fire1" fires exactly one shell, in the
/// first physics step after the frame it happened in. When the TowerHP on Towerbug runs out, the
/// Meshes are hidden and DestroyParticle plays once (3 s); the hidden tank can still drive and fire.
class EngineTank : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Tower;                 ///< the turret object
  std::vector<engine::Ref<engine::Transform>> shootElement;  ///< barrel muzzles, fired in turn
  engine::PrefabRef bullet;                              ///< shell template (BulletTank + Rigidbody)
  std::vector<engine::Ref<engine::ParticleSystem>> ShootFX;  ///< effects played at every shot
  engine::PrefabRef DestroyParticle;                     ///< effect played when the tank is destroyed
  engine::Ref<engine::GameObject> Towerbug;              ///< hit-volume object carrying its TowerHP
  engine::Ref<TowerHP> TowerHp;                          ///< run-time: the TowerHP on Towerbug
  engine::Ref<engine::Camera> cam;                       ///< camera the pointer is projected through
  engine::Vector3 impactNormal_2 = engine::Vector3::up;  ///< up axis of the destruction effect
  std::vector<engine::Ref<engine::GameObject>> Meshes;   ///< hidden when the tank is destroyed
  bool Check = false;                                    ///< run-time: destruction handled
  int n = 0;                                             ///< run-time: barrel that fires next

  /// Fires one shell from barrel n when a release of "Fire1" is waiting.
  void Fire();
  /// Drives the body along its forward axis by the "Vertical" axis for one step.
  void Move();
  /// Turns the body about its vertical axis by the "Horizontal" axis for one step.
  void Rotates();
  /// Turns the turret (heading only) towards the pointer's point on the ground plane y = 0; keeps
  /// its rotation when the pointer's ray misses that plane.
  void RotatesTower();

  static constexpr float kMoveSpeed = 2.0f;    ///< MoveSpeed: units per second at full axis
  static constexpr float kRotateSpeed = 60.0f;  ///< RotateSpeed: degrees per second at full axis
  static constexpr float kShellImpulse = 20.0f;  ///< impulse given to a shell along its forward axis
  static constexpr float kShellLifetime = 5.0f;  ///< seconds before an unspent shell is removed

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> TankEngine;
  bool _fireQueued = false;  // a release of "Fire1" not yet fired
};
