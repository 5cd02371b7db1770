/*
 * Animates a row of strips as a travelling sine wave. Awake records each strip's resting local
 * position, and Pose offsets from those records, so displacements never build up from frame to
 * frame. Update only advances a private clock and hands it to Pose.
 */
#include "project/level/flag_wave.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"

using engine::Vector3;

void FlagWave::Awake() {
  if (engine::Transform* parent = transform()->parent()) {
    Vector3 s = parent->lossyScale();
    // An axis scaled to almost zero maps to 1, which avoids dividing by zero; a parent scale of 4
    // gives 0.25.
    auto inv = [](float v) { return std::fabs(v) > 1e-6f ? 1.0f / v : 1.0f; };
    transform()->SetLocalScale(Vector3(inv(s.x), inv(s.y), inv(s.z)));
  }
  if (_segments.empty())
    for (int i = 0; i < transform()->childCount(); ++i) _segments.push_back(transform()->GetChild(i));
  _rest.clear();
  // An empty slot still gets an entry, which keeps both lists index-aligned for Pose.
  for (const auto& s : _segments) _rest.push_back(s ? s->localPosition() : Vector3::zero);
}

void FlagWave::Update() {
  if (_segments.empty() || !_segments[0]) return;
  auto* r = _segments[0]->gameObject()->GetComponent<engine::Renderer>();
  if (r != nullptr && !r->enabled()) return;
  _time += engine::Time::deltaTime();
  Pose(_time);
}

void FlagWave::Pose(float seconds) {
  const float twoPi = 6.2831853f;
  const float n = static_cast<float>(_segments.size());
  for (std::size_t i = 0; i < _segments.size() && i < _rest.size(); ++i) {
    if (!_segments[i]) continue;
    // With four strips the reach is 0.25, 0.5, 0.75 and 1.
    const float reach = (static_cast<float>(i) + 1.0f) / n;  // 0 at the pole, 1 at the free end
    // Subtracting the phase makes each strip repeat its predecessor's motion later, by about 0.1 s
    // at the default values.
    const float w = std::sin(seconds * _speed * twoPi - static_cast<float>(i) * _phasePerSegment);
    _segments[i]->SetLocalPosition(_rest[i] + Vector3(0, 0.5f * w, w) * (_amplitude * reach));
  }
}

ENGINE_REGISTER(FlagWave, engine::Component)
    .Field("_segments",        &FlagWave::_segments)         // cloth strips, pole first; empty = children
    .Field("_amplitude",       &FlagWave::_amplitude)        // world units at the free end, 0.12
    .Field("_speed",           &FlagWave::_speed)            // cycles per second, 1.4
    .Field("_phasePerSegment", &FlagWave::_phasePerSegment); // radians between strips, 0.9
