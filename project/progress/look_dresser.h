#pragma once
// Puts the chosen shop looks on the character and the cannons of the level.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine
namespace progress {
struct ShopItem;
}
class ProjectileController;

/// In the HUD of every level. On its first frame (after the level's objects exist) it dresses the
/// character (ProjectileLook's body and band colours, eye shape, a hat, a trail) and every cannon
/// (base, barrel and muzzle ring colours) in the items chosen in the shop; Dress() does it again
/// after a choice. Only looks change: no collider, body or rule is touched, and the hat hangs
/// under the look, so it squashes, hops and stands on the finish with the character.
class LookDresser : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;
  /// Applies the chosen skin and cannon look now.
  void Dress();
  /// The look of `skin` on the character under `look` (ProjectileLook's object); for tests too.
  void DressCharacter(engine::Transform& look, const progress::ShopItem& skin);
  /// The look of `cannon` on one cannon's root.
  static void DressCannon(engine::Transform& cannon, const progress::ShopItem& look);

 private:
  engine::GameObject* _hat = nullptr;
  engine::LineRenderer* _trail = nullptr;
  ProjectileController* _projectile = nullptr;
  std::vector<engine::Vector3> _trailPoints;
  engine::Vector3 _eyeScale;
  bool _eyeScaleKnown = false;
};
