#pragma once
// Small shared operations of the defence play mode: effect copies, homing steps and path walking.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

/// Class-wide operations used by the defence components. Main thread only, like the components.
struct DefenceFx {
  /// Copies `effect` at `position`, turned so that its up axis points along `upAxis`, under
  /// `parent` when given (it then moves with it), and has the copy removed `lifetime` seconds of
  /// scaled time later. An unset template does nothing and returns nullptr (effects are optional).
  static engine::GameObject* SpawnEffect(const engine::PrefabRef& effect, engine::Vector3 position,
                                         engine::Vector3 upAxis, float lifetime,
                                         engine::Transform* parent = nullptr);

  /// One walking step along a path of waypoints, shared by both enemy kinds: moves `self` towards
  /// waypoint `index` by at most `speed` x `deltaTime` (stopping exactly on it), turns it to face the
  /// waypoint when `faceWaypoint`, and advances `index` once it is less than 0.5 units away.
  /// Empty waypoint references are stepped over. Returns false (and does nothing) once `index`
  /// is past the last waypoint.
  static bool WalkStep(engine::Transform& self, const std::vector<engine::Ref<engine::Transform>>& waypoints,
                       int& index, float speed, float deltaTime, bool faceWaypoint);

  /// One homing step of a bullet: with a live `target` it faces it, moves towards it by at most
  /// `speed` x `deltaTime` and stores its position in `lastPosition`; without one it moves towards
  /// `lastPosition`. Returns true when the bullet stands on the point it flew to this step.
  static bool HomingStep(engine::Transform& self, const engine::Ref<engine::Transform>& target,
                         engine::Vector3& lastPosition, float speed, float deltaTime);

  /// Turns `self` to look at `point` at its own height (a level turn); no turn when the point is
  /// straight above or below.
  static void FaceLevel(engine::Transform& self, engine::Vector3 point);

  /// Turns `self` to look at `point`; no turn when it is already there.
  static void Face(engine::Transform& self, engine::Vector3 point);
};
