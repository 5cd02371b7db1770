#pragma once

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "template/di/injected_mono.h"

/// The level scene's holder of shared effects and trajectory-line settings, on the system root.
/// It keeps one instance of each effect, moves it where the effect is wanted and plays it again;
/// wind effects are copies of a template, one per wind zone. All fields are designer-set and only
/// read at run time. A missing effect is logged once per field and skipped; play goes on.
class DataHandler : public InjectedMono {
 public:
  /// Muzzle blast at the shooting point (its rotation), and a burst turned from world forward onto
  /// `direcion`, both at the shooting point's position.
  void PlayShootingEffect(engine::Transform* t, engine::Vector3 direcion);
  /// A cannon sucking the projectile in, at `pos` (world).
  void PlayParticleSuckEffect(engine::Vector3 pos);
  /// The projectile falling into lava, at `position` (world).
  void OnLavalFall(engine::Vector3 position);
  /// The projectile reaching the finish, at `position` (world).
  void OnFinish(engine::Vector3 position);
  /// Places a new copy of the wind template at world z = 0, half the zone's scale against the wind
  /// direction from `pos`, turns its x axis onto `dirToLook` and scales it to length 2 along
  /// `scale`'s direction. Returns the copy (owned by the scene; DataHandler keeps no reference),
  /// or nullptr when no wind template is set.
  engine::GameObject* CreateNewWind(engine::Vector3 pos, engine::Vector3 dirToLook, engine::Vector3 scale);

  /// The trajectory line's material.
  const engine::Material& Material() const { return _material; }
  /// The trajectory line's colour gradient.
  const engine::Gradient& LineRColor() const { return _lineRColor; }
  /// Number of points (simulation steps) of the predicted trajectory.
  int PointsCount() const { return _pointsCount; }

 private:
  ENGINE_FIELD_ACCESS(DataHandler);

  // Moves (and, when given, turns) one effect and plays it; false when the field is empty.
  bool Play(engine::Ref<engine::ParticleSystem>& effect, std::string_view field, engine::Vector3 position,
            const engine::Quaternion* rotation = nullptr);
  void ReportMissing(std::string_view field);

  engine::Ref<engine::ParticleSystem> _shootingEffectNuke;
  engine::Ref<engine::ParticleSystem> _shootingEffectConfetti;
  engine::Ref<engine::ParticleSystem> _onLavaFall;
  engine::Ref<engine::ParticleSystem> _onWin;
  engine::PrefabRef _windPs;
  engine::Material _material;
  engine::Gradient _lineRColor;
  int _pointsCount = 0;
  engine::Ref<engine::ParticleSystem> _suckPS;
  unsigned _reportedMissing = 0;  // one bit per effect field already reported
};

// Ref<DataHandler> fields are registered by code that only declares DataHandler (the scene
// progression of the template); the descriptor is defined in data_handler.cpp.
ENGINE_DECLARE_REF_TYPE(DataHandler);
