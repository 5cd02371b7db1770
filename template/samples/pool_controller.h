#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class PoolObjectMono;

/// The pool sample: each release of the space key takes an object from Pool<PoolObjectMono>
/// (a new copy of `Prefab`, where the template stands, when none is idle) and hands it back
/// 2 s later. Being destroyed empties that pool, so a later scene never receives this scene's
/// objects.
class PoolController : public engine::Component {
 public:
  engine::PrefabRef Prefab;  ///< template with a PoolObjectMono on its root

  void Update() override;
  void OnDestroy() override;

  /// Started by Update for each object handed out, owned by this controller, resumed by the frame
  /// loop: waits 2 s of scaled time, then hands `obj` back to the pool (unless it was destroyed
  /// meanwhile). Ends early when the controller is disabled or destroyed.
  engine::Routine DestroyObjectAfterTime(PoolObjectMono* obj);

  /// Objects created so far (not taken from the pool).
  int createdCount() const { return _created; }

 private:
  PoolObjectMono* Create();
  int _created = 0;
};
