/*
 * Works out after the frame updates which look this cannon has and drives its halo from it. Start
 * records the halo's placed scale and finds the cannon manager and projectile; LateUpdate derives
 * State from the projectile's status, the manager's current cannon and the `_used` flags of the
 * cannons; Show turns State into visibility, width and opacity.
 */
#include "project/controllers/canon_look.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"

using engine::Vector3;

void CanonLook::Start() {
  // Show scales from this recorded size; scaling from the current one would add up frame after
  // frame.
  if (_halo) _haloScale = _halo->transform()->localScale();
  _manager = engine::FindObjectOfType<CanonManager>();
  _projectile = engine::FindObjectOfType<ProjectileController>();
  Show(0);
}

void CanonLook::LateUpdate() {
  _time += engine::Time::deltaTime();
  CanonController* holder = _manager ? _manager->_currectCanonController.get() : nullptr;
  // A missing projectile counts as stopped, so no cannon becomes Holding or Next.
  const auto status = _projectile ? _projectile->ProjectileStatus : ProjectileStatus::ISSTOP;
  auto* own = GetComponent<CanonController>();

  const bool seated = status == ProjectileStatus::ISINCANON;
  const bool playing = seated || status == ProjectileStatus::ISFLY;
  if (holder != nullptr && holder == own && seated) {
    State = CanonLookState::Holding;
    // Nothing clears this flag, so a cannon that has held the character cannot become Next again.
    _used = true;
  } else if (_used) {
    State = CanonLookState::Used;
  } else if (status == ProjectileStatus::ISFLY && holder == nullptr) {
    // No cannon holds the character in flight: the cannon picked as the next one at the shot
    // stays lit until a catch works the states out again.
    if (State != CanonLookState::Next) State = CanonLookState::Idle;
  } else if (playing && holder != nullptr) {
    // Next: the nearest cannon to the holder that has not been used yet.
    const Vector3 from = holder->transform()->position();
    const float mine = Vector3::Distance(from, transform()->position());
    bool nearest = true;
    for (CanonLook* other : engine::FindObjectsByType<CanonLook>()) {
      // The holder is skipped by comparison as well, since its own LateUpdate may not have set
      // `_used` yet this frame.
      if (other == this || other->_used || other->GetComponent<CanonController>() == holder) continue;
      if (other->gameObject()->scene() != gameObject()->scene()) continue;
      // Strictly nearer, so ties share the state: with unused cannons 4, 4 and 7 away, both at 4
      // are Next.
      if (Vector3::Distance(from, other->transform()->position()) < mine) nearest = false;
    }
    State = nearest ? CanonLookState::Next : CanonLookState::Idle;
  } else {
    State = CanonLookState::Idle;
  }
  Show(_time);
}

void CanonLook::Show(float seconds) {
  if (!_halo) return;
  const bool on = State == CanonLookState::Holding || State == CanonLookState::Next;
  _halo->SetEnabled(on);
  if (!on) return;
  // Runs from 0 to 1 around 0.5; at 1.5 pulses per second the first peak comes after 1/6 s.
  const float w = 0.5f + 0.5f * std::sin(seconds * _pulseSpeed * 6.2831853f);
  const float grow = State == CanonLookState::Holding ? 0.12f : 0.06f;
  _halo->transform()->SetLocalScale(Vector3(_haloScale.x * (1 + grow * w), _haloScale.y, _haloScale.z * (1 + grow * w)));
  engine::Color c = State == CanonLookState::Holding ? _holdingColor : _nextColor;
  c.a *= 0.7f + 0.3f * w;
  // Fetched first so that other overrides on the renderer survive the colour change.
  _halo->GetPropertyBlock(_block);
  _block.SetColor("_Color", c);
  _halo->SetPropertyBlock(_block);
}

ENGINE_REGISTER_ENUM(CanonLookState)
    .Value("Idle", CanonLookState::Idle)
    .Value("Holding", CanonLookState::Holding)
    .Value("Next", CanonLookState::Next)
    .Value("Used", CanonLookState::Used);

ENGINE_REGISTER(CanonLook, engine::Component)
    .Field("_halo",         &CanonLook::_halo)          // halo renderer behind the cannon
    .Field("_holdingColor", &CanonLook::_holdingColor)  // halo of the holding cannon
    .Field("_nextColor",    &CanonLook::_nextColor)     // halo of the next cannon
    .Field("_pulseSpeed",   &CanonLook::_pulseSpeed)    // pulses per second, 1.5
    .Field("State",         &CanonLook::State);         // run-time: Idle
