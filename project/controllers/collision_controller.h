#pragma once
// Contact rules of the projectile: obstacle, finish zone, finish platform (win), lava and the level
// border (loss).

#include "project/game_deps.h"
#if CANNON_GAMEPLAY

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"

namespace engine {
class Rigidbody;
}
class CanonManager;
class ProjectileController;

/// Rides on the projectile, on the object that carries the box collider whose contacts it judges.
/// Solid contacts and trigger overlaps are judged alike (the finish zone and the level border are
/// trigger volumes, the platforms and lava solids). Watches until its first terminal contact
/// ("FinishPlatform", "Lava" or "LevelBorder"), which disables the box collider.
class CollisionController : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;                  ///< injected (In); may be missing
  engine::Ref<ProjectileController> _projectileController;  ///< the projectile judged
  engine::Ref<engine::Rigidbody> _rigidbody;                ///< body whose gravity/velocity change
  engine::Ref<engine::Transform> _finishPlat;               ///< replaced on the first frame by tag

  void Start() override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// The five rules, by the other object's tag.
  void OnContact(std::string_view otherTag);

 private:
  void DisableOwnBox();
};

#endif  // CANNON_GAMEPLAY
