#pragma once
// Contact rules of the projectile: obstacle, finish zone, finish platform (win), lava and the level
// border (loss).

#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "project/controllers/contact_counter.h"
#include "project/level/level_vocabulary.h"
#include "template/di/injected_mono.h"

namespace engine {
class Rigidbody;
}
class CanonManager;
class CollisionController;
class LevelOutcome;
class ProjectileController;

/// What the steps of one contact rule work on.
struct ContactContext {
  CollisionController& rules;
  ProjectileController& projectile;
  engine::Rigidbody* projectileBody;  ///< the projectile's own body; may be missing
  engine::Vector3 keptVelocity;       ///< carried from one step to a later one (the obstacle's)
  const LevelKindInfo& kind;          ///< the vocabulary row of what was touched: the rule's numbers
};

/// One step of a contact rule.
struct ContactStep {
  const char* name;
  void (*run)(ContactContext& c);
};

/// The rule for contacts with objects of one tag: its steps, run in order.
struct ContactRule {
  LevelKind kind;
  std::string_view tag;  ///< the kind's tag (level_vocabulary)
  std::vector<ContactStep> steps;
};

/// Rides on the projectile, on the object that carries the box collider whose contacts it judges.
/// Solid contacts and trigger overlaps are judged alike (the finish zone and the level border are
/// trigger volumes, the platforms and lava solids). Watches until its first terminal contact
/// (a win or a loss of the level vocabulary), which disables the box collider. Each object touched
/// is judged once when the first of the projectile's colliders begins to touch it (all of them
/// report to this object), so a finish zone slows the flight once, not once per collider.
class CollisionController : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;                  ///< injected (In); may be missing
  engine::Ref<ProjectileController> _projectileController;  ///< the projectile judged
  engine::Ref<engine::Rigidbody> _rigidbody;                ///< body whose gravity/velocity change
  engine::Ref<engine::Transform> _finishPlat;               ///< replaced on the first frame by tag
  engine::Ref<LevelOutcome> _levelOutcome;                  ///< injected (In): decided, loss cause; may be missing

  void Start() override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionExit(engine::Collision& collision) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Judges one contact: runs the rule of the other object's tag (none for other tags). Nothing
  /// happens once the own box collider is off or without a projectile.
  void OnContact(std::string_view otherTag);

  /// The contact rules, one row per kind of the level vocabulary with a contact, in its order
  /// (obstacle, finish zone, finish platform, lava, level border).
  static const std::vector<ContactRule>& Rules();
  /// The row for `tag`, or nullptr.
  static const ContactRule* RuleFor(std::string_view tag);

 private:
  friend struct ContactSteps;
  void DisableOwnBox();
  ContactCounter _touching;       ///< every contact: the rules
  ContactCounter _solidTouching;  ///< solid contacts only: the bounce sound
};
