#pragma once

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Rigidbody;
}

/// The injection sample's proof of the Get marker: logs the name of the object whose Rigidbody
/// the container put into `_rigidbody` (its own) on its first frame.
class GetBody : public InjectedMono {
 public:
  engine::Ref<engine::Rigidbody> _rigidbody;  ///< marked Get: the body on this object

  void Start() override;
};
