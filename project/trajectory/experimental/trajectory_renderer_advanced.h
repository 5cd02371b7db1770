#pragma once
// Development aid: predicts a shot in the level's own (default) physics world by saving every
// registered body, flying a bullet copy ahead, drawing its path and putting the bodies back.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
class Rigidbody;
}  // namespace engine

/// A body's pose and motion, saved before a prediction and put back after it.
class BodyData {
 public:
  engine::Vector3 position;
  engine::Quaternion rotation;
  engine::Vector3 velocity;
  engine::Vector3 angularVelocity;
};

/// Beside a LineRenderer. Every body of the default world moves during a prediction; only the
/// registered ones (every body present on its first frame, plus those given to AddBody) are put
/// back. Cannot share a scene with the prediction scene of the cannon game, which steps physics
/// by hand: each prediction steps the default world itself. The automatic stepping switch is
/// left as it was found.
class TrajectoryRendererAdvanced : public engine::Component {
 public:
  struct SavedBody {
    engine::Ref<engine::Rigidbody> body;
    BodyData data;
  };

  engine::PrefabRef BulletPrefab;  ///< the simulated bullet; carries a Rigidbody
  engine::Ref<engine::LineRenderer> lineRendererComponent;  ///< the line on this object, taken on the first frame
  std::vector<SavedBody> savedBodies;  ///< bodies saved and restored around each prediction

  void Start() override;

  /// Registers a body to be saved and restored (once; a second call changes nothing).
  void AddBody(engine::Rigidbody* rb);
  /// Flies a bullet copy from `origin` with velocity `speed` (units per second) through 49 steps
  /// of 0.2 s of the default world, sets the line to the 50 positions and restores the bodies.
  void ShowTrajectory(engine::Vector3 origin, engine::Vector3 speed);

  /// The 50 positions of the last prediction.
  const std::vector<engine::Vector3>& lastPath() const { return _lastPath; }

 private:
  std::vector<engine::Vector3> _lastPath;
};
