#include "project/level/lava_glow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

void LavaGlow::Start() {
  _renderer = GetComponent<engine::Renderer>();
  if (_embers) _embers->radius = std::fabs(transform()->lossyScale().x) * 0.45f;
  // Each pool starts at its own point of the wave, so neighbouring pools do not pulse together.
  const engine::Vector3 p = transform()->position();
  _time = std::fabs(p.x * 0.37f + p.y * 0.23f);
}

engine::Color LavaGlow::GlowAt(float seconds) const {
  const float w = 0.5f + 0.5f * std::sin(seconds * _speed * 6.2831853f);
  return engine::Color::Lerp(_dim, _bright, w);
}

void LavaGlow::Update() {
  if (!_renderer || !_renderer->enabled()) return;
  _time += engine::Time::deltaTime();
  _renderer->GetPropertyBlock(_block);
  _block.SetColor("_EmissionColor", GlowAt(_time));
  _renderer->SetPropertyBlock(_block);
}

ENGINE_REGISTER(LavaGlow, engine::Component)
    .Field("_dim",    &LavaGlow::_dim)      // emission at the wave's low
    .Field("_bright", &LavaGlow::_bright)   // emission at the wave's high
    .Field("_speed",  &LavaGlow::_speed)    // waves per second, 0.6
    .Field("_embers", &LavaGlow::_embers);  // ember effect, radius fitted at start
