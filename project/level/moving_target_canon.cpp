#include "project/level/moving_target_canon.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/component_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"

using engine::Vector3;

namespace {
// Slowest and fastest speeds a player can still time, units per second.
constexpr float kMinSpeed = 0.3f;
constexpr float kMaxSpeed = 6.0f;
// Shortest path that reads as motion.
constexpr float kMinPath = 1.0f;
}  // namespace

Vector3 MovingTargetCanon::Travel(Vector3 origin, Vector3 path, float speed, float t) {
  const float length = path.magnitude();
  if (length <= 0.0f || speed <= 0.0f) return origin;
  const float leg = length / speed;  // seconds from one end to the other
  float u = std::fmod(std::max(t, 0.0f), 2.0f * leg);
  const float along = u <= leg ? u / leg : 2.0f - u / leg;
  return origin + path * along;
}

std::string MovingTargetCanon::Validate(Vector3 path, float speed) {
  if (path.magnitude() < kMinPath)
    return fmt::format("moving target path is {:.3g} units long; use at least {:g} so the motion reads",
                       path.magnitude(), kMinPath);
  if (std::abs(path.z) > 1e-4f) return "the path must stay in the playing plane (z = 0)";
  if (speed < kMinSpeed || speed > kMaxSpeed)
    return fmt::format("_speed {:g} is outside {:g}..{:g} units per second, where a shot can be timed", speed,
                       kMinSpeed, kMaxSpeed);
  return {};
}

void MovingTargetCanon::OnAwake() {
  _origin = transform()->position();
  _placed = true;
  _elapsed = _phase;
}

bool MovingTargetCanon::HoldsTheProjectile() const {
  return _canonManager && _canon && _canonManager->_currectCanonController.get() == _canon.get();
}

void MovingTargetCanon::FixedUpdate() {
  if (_stopped) return;
  if (HoldsTheProjectile()) {
    _stopped = true;
    return;
  }
  _elapsed += engine::Time::fixedDeltaTime();
  transform()->SetPosition(Travel(_origin, _path, _speed, _elapsed));
}

void MovingTargetCanon::OnTriggerEnter(engine::Collider& other) {
  // The same projectile the suction volume reacts to: on the entering collider's own object, in flight.
  auto* projectile = other.gameObject()->GetComponent<ProjectileController>();
  if (projectile != nullptr && projectile->ProjectileStatus == ProjectileStatus::ISFLY) _stopped = true;
}

Vector3 MovingTargetCanon::PositionAt(float seconds) const {
  if (_stopped || !_placed) return transform()->position();
  return Travel(_origin, _path, _speed, _elapsed + seconds);
}

Vector3 MovingTargetCanon::origin() const { return _placed ? _origin : transform()->position(); }

ENGINE_REGISTER(MovingTargetCanon, InjectedMono)
    .Field("_canonManager", &MovingTargetCanon::_canonManager, engine::In)  // the scene's cannon manager
    .Field("_canon", &MovingTargetCanon::_canon)                            // the cannon on this object
    .Field("_path", &MovingTargetCanon::_path)                              // placed position to far end
    .Field("_speed", &MovingTargetCanon::_speed)                            // units per second
    .Field("_phase", &MovingTargetCanon::_phase);                           // seconds already travelled

// `cannon --validate`: a path and speed a player can time, a phase that is not negative, and the
// cannon it carries.
ENGINE_COMPONENT_CHECK(MovingTargetCanon, [](const engine::content::ComponentFields& f) {
  std::vector<engine::content::ComponentIssue> issues;
  const Vector3 path = f.GetVector3("_path", Vector3::zero);
  const float speed = f.GetFloat("_speed", 2.0f);
  if (std::string problem = MovingTargetCanon::Validate(path, speed); !problem.empty())
    issues.push_back({problem.rfind("_speed", 0) == 0 ? "_speed" : "_path", problem});
  if (f.GetFloat("_phase", 0.0f) < 0.0f) issues.push_back({"_phase", "use a phase of 0 or more seconds"});
  if (!f.IsSet("_canon")) issues.push_back({"_canon", "set the cannon this moving target carries"});
  return issues;
});
