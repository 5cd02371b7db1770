#pragma once
// Development aid: a gun that aims at the pointer in its own plane, previews the shot every frame
// and fires on a click.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}
class TrajectoryRendererAdvanced;

/// Stands alone in its scene with a main camera. Every frame: the pointer's ray meets the plane
/// through the gun with normal (0, 0, -1); v = (that point - gun) x Power; the gun turns its
/// forward axis along v, `Trajectory` previews a shot of velocity v, and a click of the primary
/// pointer button fires a copy of `BulletPrefab` with that velocity. Fired bullets are registered
/// with `Trajectory`, so that the preview puts them back where they were.
class Gun : public engine::Component {
 public:
  engine::PrefabRef BulletPrefab;                  ///< what is fired; carries a Rigidbody
  float Power = 100.0f;                            ///< launch speed per world unit of aim distance
  engine::Ref<TrajectoryRendererAdvanced> Trajectory;  ///< the preview
  engine::Ref<engine::Camera> mainCamera;          ///< taken on the first frame

  void Start() override;
  void Update() override;

  /// Launch velocity of the last frame (units per second).
  engine::Vector3 aim() const { return _aim; }

 private:
  engine::Vector3 _aim;
};
