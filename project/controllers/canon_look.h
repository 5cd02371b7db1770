#pragma once
// A cannon's look: a halo that shows the cannon holding the character and the next one to reach.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace engine {
class Renderer;
}
class CanonController;
class CanonManager;
class ProjectileController;

/// What a cannon's look shows.
enum class CanonLookState : std::int32_t {
  Idle = 0,     ///< nothing
  Holding = 1,  ///< the character sits in this cannon: bright, pulsing halo
  Next = 2,     ///< the nearest cannon not yet used: soft halo
  Used = 3,     ///< it held the character earlier: nothing
};

/// On each cannon's root, beside its CanonController. Its state is its own, worked out after all
/// frame updates from where the character is: the cannon the scene's cannon manager holds it in
/// while it is seated is Holding; a cannon that held it before is Used; of the others the ones
/// nearest to the holding cannon (all of them on a tie) are Next while the character is seated, and
/// stay Next while it flies (no cannon holds it then). It never reads or writes the cannon's
/// selection status. The halo's renderer shows the state: on for Holding and Next only, pulsing
/// `_pulseSpeed` times a second in width (12 % when holding, 6 % when next) and opacity (70-100 %).
class CanonLook : public engine::Component {
 public:
  engine::Ref<engine::Renderer> _halo;                               ///< the halo behind the cannon
  engine::Color _holdingColor = engine::Color(1.0f, 0.85f, 0.25f, 0.8f);
  engine::Color _nextColor = engine::Color(0.45f, 1.0f, 0.55f, 0.55f);
  float _pulseSpeed = 1.5f;                                          ///< pulses per second
  CanonLookState State = CanonLookState::Idle;                       ///< run-time

  void Start() override;
  void LateUpdate() override;

 private:
  void Show(float seconds);
  engine::Ref<CanonManager> _manager;           // the scene's, found at Start
  engine::Ref<ProjectileController> _projectile;  // the scene's, found at Start
  engine::Vector3 _haloScale = engine::Vector3::one;
  engine::MaterialOverrides _block;
  float _time = 0;
  bool _used = false;
};
