#pragma once
// The follow camera: glides to each new cannon, follows the projectile in flight, dollies in after
// a win and freezes shortly after a fall into lava. Moves only in world x-y, except the dolly (z).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"
#include "template/signal/signal_records.h"

/// What the per-frame step does with the camera.
enum class CameraStatus : std::int32_t {
  LookAtProjectile = 0,  ///< eases towards _projectileRoot in x-y (5 % per frame)
  LookAtCanon = 1,       ///< nothing (a glide routine may be moving it)
  LookAtRoot = 2,        ///< eases towards _projectile in x-y
  LookClose = 3,         ///< dollies along +z until near the projectile root
  LookAtOnePoint = 4,    ///< stands still
};

/// Sits on the main camera's object. The camera's orientation is never changed.
class CameraController : public InjectedMono {
 public:
  float _speed = 50.0f;                             ///< glide speed, units/s; the dolly runs at 1/8
  engine::Ref<engine::Transform> _projectile;       ///< followed in LookAtRoot
  engine::Ref<engine::Transform> _projectileRoot;   ///< followed in LookAtProjectile; dolly target
  ::CameraStatus CameraStatus = ::CameraStatus::LookAtCanon;

  void OnSyncStart() override;
  void LateUpdate() override;

  /// Glide to `to`'s position minus offset (x-y only); stops every running camera routine first.
  /// Each frame moves Δt x _speed along the 3D direction to the end point, in x and y only (a z
  /// difference shortens the step); a step that would pass the end point lands on it instead.
  void UpdatePosition(engine::Transform* to, engine::Vector3 offset);
  /// Follow the projectile, unless closing in (LookClose is never left this way).
  void SetTracking(OnTrackProjectile projectile);
  /// After a win: follow for 1 s, then dolly in; stops every running camera routine first.
  void GetCloseToProjectile();
  /// After lava: freeze 0.2 s later (a later UpdatePosition/GetCloseToProjectile cancels it).
  void OnDeathLookAtOnePoint();
  void SetVelocity();

  engine::Routine AnimateTransition(engine::Ref<engine::Transform> to, engine::Vector3 offset);
  engine::Routine WaitSomeTime();
  engine::Routine SetCameraStatus();
};
