#pragma once
// Lava that looks alive: a pulsing glow and embers rising along its whole surface.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace engine {
class ParticleSystem;
class Renderer;
}  // namespace engine

/// On the lava's object, beside its renderer. Each frame (scaled time) the renderer's
/// "_EmissionColor" override eases between `_dim` and `_bright` in a slow wave; at Start the ember
/// effect's emitter radius is fitted to the lava's width, so a pool of any size smokes all over.
/// Does nothing while its renderer is off (the hidden prediction copy of the level).
class LavaGlow : public engine::Component {
 public:
  engine::Color _dim = engine::Color(0.35f, 0.04f, 0.0f, 1.0f);     ///< emission at the wave's low
  engine::Color _bright = engine::Color(0.85f, 0.35f, 0.02f, 1.0f);  ///< emission at its high
  float _speed = 0.6f;                                              ///< waves per second
  engine::Ref<engine::ParticleSystem> _embers;                      ///< rising embers, optional

  void Start() override;
  void Update() override;
  /// The emission at `seconds`.
  engine::Color GlowAt(float seconds) const;

 private:
  engine::Ref<engine::Renderer> _renderer;
  engine::MaterialOverrides _block;
  float _time = 0;
};
