/*
 * Uses the live world as its own sandbox: ShowTrajectory snapshots the registered bodies, steps
 * the world with a temporary bullet in it, records the path and writes the snapshot back, all
 * within one call. Start and AddBody fill the list that this relies on. A moving body missing from
 * the list keeps the 9.8 s of motion that each prediction adds.
 */
#include "project/trajectory/experimental/trajectory_renderer_advanced.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"

using engine::Vector3;

namespace {
constexpr int kPoints = 50;
constexpr float kStep = 0.2f;
}  // namespace

void TrajectoryRendererAdvanced::Start() {
  lineRendererComponent = GetComponent<engine::LineRenderer>();
  for (engine::Rigidbody* rb : engine::FindObjectsByType<engine::Rigidbody>()) AddBody(rb);
}

// Start registers its bodies through here too, so a body handed in earlier is not listed twice.
void TrajectoryRendererAdvanced::AddBody(engine::Rigidbody* rb) {
  if (rb == nullptr) return;
  for (const SavedBody& s : savedBodies)
    if (s.body.get() == rb) return;
  savedBodies.push_back({rb, BodyData()});
}

void TrajectoryRendererAdvanced::ShowTrajectory(Vector3 origin, Vector3 speed) {
  // Entries whose body is gone are dropped first, because the loops below use each reference
  // without checking it.
  std::erase_if(savedBodies, [](const SavedBody& s) { return !s.body; });
  for (SavedBody& s : savedBodies) {
    s.data.position = s.body->position();
    s.data.rotation = s.body->transform()->rotation();
    s.data.velocity = s.body->velocity();
    s.data.angularVelocity = s.body->angularVelocity();
  }
  // No step has been run yet, so leaving here needs no restore; _lastPath keeps the previous
  // prediction.
  if (!BulletPrefab) {
    engine::Log::Errorf("TRAJECTORY: TrajectoryRendererAdvanced on \"{}\" has no BulletPrefab, so nothing is predicted; "
                        "set it to a template with a Rigidbody", name());
    return;
  }
  engine::GameObject* bullet = engine::Instantiate(BulletPrefab, origin, engine::Quaternion::identity);
  if (bullet == nullptr) return;
  engine::Rigidbody* body = bullet->GetComponent<engine::Rigidbody>();
  if (body != nullptr) body->AddForce(speed, engine::ForceMode::VelocityChange);

  const bool wasAuto = engine::Physics::autoSimulation();
  engine::Physics::SetAutoSimulation(false);
  // Entry 0 stays at the origin and entry i is the position after i steps, so entry 10 lies 2 s
  // into the flight.
  _lastPath.assign(kPoints, origin);
  for (int i = 1; i < kPoints; ++i) {
    engine::Physics::Simulate(kStep);
    _lastPath[static_cast<std::size_t>(i)] = body != nullptr ? body->position() : bullet->transform()->position();
  }
  if (lineRendererComponent) lineRendererComponent->SetPositions(_lastPath);
  // Put back what was found: a scene whose physics is stepped by hand needs it to stay off.
  engine::Physics::SetAutoSimulation(wasAuto);

  // Velocities are restored along with the pose; otherwise a body would stand in its old place but
  // move on as it did at the end of the prediction.
  for (SavedBody& s : savedBodies) {
    s.body->SetPosition(s.data.position);
    s.body->SetRotation(s.data.rotation);
    s.body->SetVelocity(s.data.velocity);
    s.body->SetAngularVelocity(s.data.angularVelocity);
  }
  // Out of the world at once, so that nothing else this frame meets it.
  bullet->SetActive(false);
  engine::Destroy(bullet);
}

ENGINE_REGISTER(TrajectoryRendererAdvanced, engine::Component)
    .Field("BulletPrefab", &TrajectoryRendererAdvanced::BulletPrefab)                     // required
    .Field("lineRendererComponent", &TrajectoryRendererAdvanced::lineRendererComponent);  // taken on the first frame
