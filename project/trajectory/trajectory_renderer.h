#pragma once
// The analytic trajectory preview: a few dots on the closed-form ballistic arc of a launch, with a
// sideways correction for the part of the arc that lies in wind. Steps no physics.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/di/injected_mono.h"
#include "template/signal/signal_records.h"

class TrajectoryRendererConfig;
class WindArea;

/// One per scene that wants the dots; an alternative to the prediction line a designer can add to
/// a level. On its first frame it builds `PrimitiveCount` dots under an object named
/// "TrajectoryPrimitivesParent" (both live as long as the scene) and leaves them at
/// (100, 100, 100); `ShowTrajectory` puts them on an arc; the signal OnResetTrajectory (fired when
/// a cannon catches the projectile) parks them at (0, 100, 0). Nothing is created per preview.
///
/// Wind: the first active WindArea of the loaded scenes, taken on the first frame, supplies the
/// direction and strength of every correction; from the first dot flagged as inside a wind zone
/// on, each dot is pushed along the wind in proportion to its flight time and to how much the arc
/// runs across the wind there (measured between the dots as the previous call left them).
class TrajectoryRenderer : public InjectedMono {
 public:
  std::vector<engine::Ref<engine::GameObject>> primitivesArray;  ///< the dots in arc order; built on the first frame
  engine::Ref<TrajectoryRendererConfig> _trajectoryRendererConfig;  ///< designer reference; required
  engine::Ref<WindArea> _windZone;  ///< the scene's wind, found on the first frame; empty without wind

  void OnSyncStart() override;
  void Start() override;

  /// Places every dot on the arc from `origin` with initial velocity `velocity` (units per
  /// second): dot i at flight time i x 0.1 x OffsetBetweenPrimitives, under the physics gravity's
  /// y component, plus the wind correction. Does nothing before the dots exist.
  void ShowTrajectory(engine::Vector3 origin, engine::Vector3 velocity);
  /// Parks every dot at (0, 100, 0).
  void ResetTrajectory(OnResetTrajectory data);

  /// The parent of the dots; empty before the first frame.
  engine::GameObject* parent() const { return _parent.get(); }

 private:
  int FindFirstPoint() const;
  void CreateParentForPrimitives();
  engine::GameObject* CreateNewPrimitive();

  engine::Ref<engine::GameObject> _parent;
};
