#include "project/trajectory/wind_sound.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "project/level/level_vocabulary.h"

void WindSound::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->CompareTag(level_vocabulary::Tag(LevelKind::WindZone))) _zones.emplace_back(&other);
}

void WindSound::OnTriggerExit(engine::Collider& other) {
  auto it = std::find_if(_zones.begin(), _zones.end(), [&](const auto& z) { return z.get() == &other; });
  if (it != _zones.end()) _zones.erase(it);
}

void WindSound::Update() {
  // A zone destroyed or switched off leaves without an exit event.
  std::erase_if(_zones, [](const auto& z) { return !z || !z->enabled(); });
  if (!_source) return;
  const float target = inWind() ? _volume : 0.0f;
  // Without a fade the volume goes straight to its target.
  const float step = _fade > 0.0f ? engine::Time::unscaledDeltaTime() * _volume / _fade
                                  : std::numeric_limits<float>::infinity();
  if (!_sounding && target > 0.0f) {
    _source->volume = 0.0f;
    _source->Play();
    _sounding = true;
  }
  if (!_sounding) return;
  const float v = _source->volume;
  _source->volume = v < target ? std::min(target, v + step) : std::max(target, v - step);
  if (_source->volume <= 0.0f) {
    _source->Stop();
    _sounding = false;
  }
}

void WindSound::OnDisable() {
  _zones.clear();
  _sounding = false;
  if (_source) _source->Stop();
}

ENGINE_REGISTER(WindSound, engine::Component)
    .Field("_source", &WindSound::_source)  // looping wind clip
    .Field("_volume", &WindSound::_volume)  // volume inside a zone, 0.8
    .Field("_fade",   &WindSound::_fade);   // seconds of fade in and out, 0.25
