#pragma once

#include "engine/core/component.h"
#include "template/utils/pool_object.h"

/// The pool sample's recycled object: hides itself when it goes idle and shows itself when it is
/// handed out again.
class PoolObjectMono : public engine::Component, public IPoolObject {
 public:
  /// Deactivates its object.
  void OnEnterPool() override;
  /// Activates its object.
  void OnExitPool() override;
};
