#pragma once
// A cannon's catch detector: stops the projectile that reaches the catch volume and hands it over.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

class CanonController;
class CanonManager;

/// Sits on an object with a trigger volume inside its cannon. Scanning at creation; deaf after a
/// hand-over until its own cannon fires and 0.5 s have passed.
class ProjectileDetector : public InjectedMono {
 public:
  engine::Ref<CanonManager> _canonManager;        ///< injected (In)
  engine::Ref<CanonController> _canonController;  ///< designer-set: the cannon this belongs to
  bool _canScan = true;                           ///< false while contacts are ignored

  /// The hand-over: a body whose object (or nearest ancestor) has a ProjectileController entered.
  void OnTriggerEnter(engine::Collider& other) override;
  /// Stops scanning and scans again 0.5 s of scaled time later.
  void Disable();
  /// Routine: waits `time` seconds of scaled time, then scans again.
  engine::Routine EnableScan(float time);
};
