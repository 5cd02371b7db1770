/*
 * Animates the projectile's visible body without touching its physics. LateUpdate polls the flight
 * status, and a change restarts the clocks that SquashAt and HopAt turn into scale and height.
 * Each frame's pose is computed afresh from the rest pose or the projectile's position, so offsets
 * never accumulate.
 */
#include "project/controllers/projectile_look.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/level_vocabulary.h"

using engine::Vector3;

void ProjectileLook::Start() {
  _restPosition = transform()->localPosition();
  _restScale = transform()->localScale();
  // Taking the current status as known keeps the first LateUpdate from treating it as a change.
  if (_projectile) _status = static_cast<int>(_projectile->ProjectileStatus);
}

float ProjectileLook::SquashAt(float t) const {
  if (t < 0 || t >= _squashTime || _squashTime <= 0) return 0;
  const float u = t / _squashTime;
  // The falling factor pulls the peak forward: it comes a little past a third of the time, at
  // about 0.58 of _squash, and the curve ends at zero without a jump.
  return _squash * std::sin(u * 3.14159265f) * (1.0f - u);
}

float ProjectileLook::HopAt(float t) const {
  if (t < 0.2f) return 0;  // the landing squash first
  // The absolute value turns each half sine wave into one hop; at 1.6 hops per second a hop lasts
  // 0.625 s.
  return _hopHeight * std::fabs(std::sin((t - 0.2f) * _hopSpeed * 3.14159265f));
}

void ProjectileLook::OnStatusChange(int from, int to) {
  const int fly = static_cast<int>(ProjectileStatus::ISFLY);
  const int finish = static_cast<int>(ProjectileStatus::ISFINISH);
  const int seated = static_cast<int>(ProjectileStatus::ISINCANON);
  // ISSTOP is left out, so a squash already under way simply plays to its end.
  if (to == fly || to == seated || to == finish) {
    _squashClock = 0;
    _stretch = to == fly;
  }
  if (to == finish && from != finish) {
    _finishClock = 0;
    for (auto& b : _burst)
      if (b) b->Play();
  }
}

// World height the look is raised by so that its sphere stands on the finish platform's top
// (the snap leaves the centre within a tenth of a unit of that).
float ProjectileLook::StandingOffset() const {
  engine::GameObject* platform = engine::FindWithTag(level_vocabulary::Tag(LevelKind::FinishPlatform));
  auto* box = platform != nullptr ? platform->GetComponent<engine::BoxCollider>() : nullptr;
  if (box == nullptr || !_projectile) return 0;
  const Vector3 s = platform->transform()->lossyScale();
  const float top = platform->transform()->position().y + (box->center().y + box->size().y * 0.5f) * s.y;
  // The scale read here already includes this frame's squash, so the sphere's underside stays on
  // the platform while its height changes. LateUpdate must therefore set the scale before it asks
  // for this offset.
  const float radius = 0.5f * std::fabs(transform()->lossyScale().y);
  const float offset = top + radius - _projectile->transform()->position().y;
  return std::fabs(offset) < 0.3f ? offset : 0;  // only a small settle, never a jump
}

void ProjectileLook::LookTowards(Vector3 direction) {
  Vector3 d(direction.x, direction.y, 0);
  // A heading with almost no x-y part, such as a body at rest, keeps the last direction, so the
  // pupils hold still and nothing near zero is normalized.
  if (d.sqrMagnitude() > 1e-6f) _lastDirection = Vector3::Normalize(d);
  if (_eyes) _eyes->SetRotation(engine::Quaternion::identity);
  for (auto& p : _pupils)
    if (p) p->SetLocalPosition(Vector3(_lastDirection.x * _pupilReach, _lastDirection.y * _pupilReach, -0.42f));
}

void ProjectileLook::LateUpdate() {
  if (!_projectile) return;
  const int status = static_cast<int>(_projectile->ProjectileStatus);
  if (status != _status) {
    OnStatusChange(_status, status);
    _status = status;
  }
  const float dt = engine::Time::deltaTime();
  _squashClock += dt;

  Vector3 heading = _projectile->transform()->up();
  if (status == static_cast<int>(ProjectileStatus::ISFLY) && _projectile->_rigidbody)
    heading = _projectile->_rigidbody->velocity();
  else if (status == static_cast<int>(ProjectileStatus::ISFINISH))
    heading = Vector3(0, -0.4f, 0) + Vector3::right * 0.6f;
  LookTowards(heading);

  // Squash on the look's own axes; a stretch is long along the flight (the look's z axis).
  const float a = SquashAt(_squashClock);
  // For a = 0.1 the stretch gives (0.95, 0.95, 1.1) and the squash (1.1, 0.9, 1.1).
  const Vector3 factor = _stretch ? Vector3(1 - a * 0.5f, 1 - a * 0.5f, 1 + a) : Vector3(1 + a, 1 - a, 1 + a);
  transform()->SetLocalScale(Vector3::Scale(_restScale, factor));

  if (status == static_cast<int>(ProjectileStatus::ISFINISH)) {
    _finishClock += dt;
    const Vector3 root = _projectile->transform()->position();
    transform()->SetPosition(root + Vector3(0, StandingOffset() + HopAt(_finishClock), 0));
  } else {
    // Written every frame outside the finish, so no hop height is left over once the status
    // changes.
    transform()->SetLocalPosition(_restPosition);
  }
}

ENGINE_REGISTER(ProjectileLook, engine::Component)
    .Field("_projectile", &ProjectileLook::_projectile)  // the projectile shown
    .Field("_eyes",       &ProjectileLook::_eyes)        // faces the camera
    .Field("_pupils",     &ProjectileLook::_pupils)      // look along the flight
    .Field("_burst",      &ProjectileLook::_burst)       // finish effects, played once
    .Field("_squash",     &ProjectileLook::_squash)      // largest scale change, 0.3
    .Field("_squashTime", &ProjectileLook::_squashTime)  // seconds, 0.25
    .Field("_pupilReach", &ProjectileLook::_pupilReach)  // eye units, 0.25
    .Field("_hopHeight",  &ProjectileLook::_hopHeight)   // world units, 0.45
    .Field("_hopSpeed",   &ProjectileLook::_hopSpeed);   // hops per second, 1.6
