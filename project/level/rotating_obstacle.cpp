#include "project/level/rotating_obstacle.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/component_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

using engine::Vector3;

namespace {
// Slower than this reads as still; faster, an arm crosses the flight's path faster than a player
// can judge (a half turn in well under a second).
constexpr float kMinRate = 10.0f;
constexpr float kMaxRate = 240.0f;
}  // namespace

float RotatingObstacle::Angle(float startAngle, float degreesPerSecond, float t) {
  // In double: a long level would otherwise lose the fraction of a degree.
  double a = std::fmod(double(startAngle) + double(degreesPerSecond) * double(t), 360.0);
  if (a < 0) a += 360.0;
  // Wrapped after the narrowing: a hair below 360 in double rounds to 360 in float.
  const float angle = static_cast<float>(a);
  return angle >= 360.0f ? 0.0f : angle;
}

std::string RotatingObstacle::Validate(float degreesPerSecond) {
  const float rate = std::abs(degreesPerSecond);
  if (rate < kMinRate || rate > kMaxRate)
    return fmt::format("turn rate {:g} degrees per second is outside {:g}..{:g} (either sign), where a player can "
                       "read it",
                       degreesPerSecond, kMinRate, kMaxRate);
  return {};
}

void RotatingObstacle::Start() { Apply(); }

void RotatingObstacle::FixedUpdate() {
  _elapsed += engine::Time::fixedDeltaTime();
  Apply();
}

void RotatingObstacle::Apply() {
  const engine::Quaternion turn = engine::Quaternion::Euler(0, 0, AngleAt(0));
  if (auto* body = GetComponent<engine::Rigidbody>(); body != nullptr && body->isKinematic())
    body->MoveRotation(turn);
  else
    transform()->SetRotation(turn);
}

Vector3 RotatingObstacle::Pivot() const { return transform()->position(); }

float RotatingObstacle::AngleAt(float seconds) const {
  return Angle(_startAngle, _degreesPerSecond, _elapsed + seconds);
}

float RotatingObstacle::SweptRadius() const {
  const Vector3 pivot = Pivot();
  float reach = 0.0f;
  auto farthest = [&](Vector3 p) {
    reach = std::max(reach, std::hypot(p.x - pivot.x, p.y - pivot.y));
  };
  for (auto* box : GetComponentsInChildren<engine::BoxCollider>()) {
    if (box->isTrigger()) continue;
    const Vector3 c = box->center(), h = box->size() * 0.5f;
    for (int i = 0; i < 8; ++i)
      farthest(box->transform()->TransformPoint(
          {c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)}));
  }
  for (auto* sphere : GetComponentsInChildren<engine::SphereCollider>()) {
    if (sphere->isTrigger()) continue;
    const Vector3 s = sphere->transform()->lossyScale();
    const float r = sphere->radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const Vector3 c = sphere->transform()->TransformPoint(sphere->center());
    reach = std::max(reach, std::hypot(c.x - pivot.x, c.y - pivot.y) + r);
  }
  return reach;
}

ENGINE_REGISTER(RotatingObstacle, engine::Component)
    .Field("_degreesPerSecond", &RotatingObstacle::_degreesPerSecond)  // turn rate, degrees per second
    .Field("_startAngle", &RotatingObstacle::_startAngle);             // angle at the start, degrees

// `cannon --validate`: a turn rate a player can read, and a start angle within one turn either way.
ENGINE_COMPONENT_CHECK(RotatingObstacle, [](const engine::content::ComponentFields& f) {
  std::vector<engine::content::ComponentIssue> issues;
  if (std::string problem = RotatingObstacle::Validate(f.GetFloat("_degreesPerSecond", 60.0f)); !problem.empty())
    issues.push_back({"_degreesPerSecond", problem});
  engine::content::CheckRange(f, "_startAngle", 0.0f, engine::content::NumberRange{-360, 360}, "the start angle",
                              "degrees", issues);
  return issues;
});
