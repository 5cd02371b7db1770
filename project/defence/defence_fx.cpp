/*
 * Holds the stateless steps behind effects, walkers and bullets. The caller keeps what must last
 * between frames, the waypoint index or the last target position, and passes it in by reference
 * for the step to update.
 */
#include "project/defence/defence_fx.h"

#include "engine/core/object.h"

using engine::Quaternion;
using engine::Vector3;

engine::GameObject* DefenceFx::SpawnEffect(const engine::PrefabRef& effect, Vector3 position, Vector3 upAxis,
                                           float lifetime, engine::Transform* parent) {
  if (!effect) return nullptr;
  const Quaternion turn =
      upAxis.sqrMagnitude() > 0.0f ? Quaternion::FromToRotation(Vector3::up, upAxis) : Quaternion::identity;
  engine::GameObject* copy = engine::Instantiate(effect, position, turn);
  if (copy == nullptr) return nullptr;
  if (parent != nullptr) copy->transform()->SetParent(parent, true);
  engine::Destroy(copy, lifetime);
  return copy;
}

bool DefenceFx::WalkStep(engine::Transform& self, const std::vector<engine::Ref<engine::Transform>>& waypoints,
                         int& index, float speed, float deltaTime, bool faceWaypoint) {
  // A waypoint removed from the scene (or never set) would otherwise stop the walker for good.
  while (index >= 0 && index < static_cast<int>(waypoints.size()) && !waypoints[static_cast<size_t>(index)])
    ++index;
  // Tested after the skipping loop, which may itself have run past the end.
  if (index < 0 || index >= static_cast<int>(waypoints.size())) return false;
  const Vector3 goal = waypoints[static_cast<size_t>(index)]->position();
  self.SetPosition(Vector3::MoveTowards(self.position(), goal, speed * deltaTime));
  if (faceWaypoint) Face(self, goal);
  // The call that passes the last waypoint still returns true; the next one returns false.
  if (Vector3::Distance(self.position(), goal) < 0.5f) ++index;
  return true;
}

bool DefenceFx::HomingStep(engine::Transform& self, const engine::Ref<engine::Transform>& target,
                           Vector3& lastPosition, float speed, float deltaTime) {
  // Once the target is gone, the position stored on the last live step stays the goal.
  if (target) {
    lastPosition = target->position();
    Face(self, lastPosition);
  }
  self.SetPosition(Vector3::MoveTowards(self.position(), lastPosition, speed * deltaTime));
  // Exact equality works because MoveTowards returns the goal itself when the remaining distance
  // fits in the step.
  return self.position() == lastPosition;
}

void DefenceFx::FaceLevel(engine::Transform& self, Vector3 point) {
  const Vector3 at(point.x, self.position().y, point.z);
  Face(self, at);
}

void DefenceFx::Face(engine::Transform& self, Vector3 point) {
  // Squared length: points closer than 0.0001 units give no usable direction.
  if ((point - self.position()).sqrMagnitude() < 1e-8f) return;
  self.LookAt(point);
}
