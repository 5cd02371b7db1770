#pragma once

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "template/di/single_mono.h"

/// The scene camera as a service: a single component (anywhere in the scene, not under the system
/// root) on the object that carries the scene's camera.
class CameraHandler : public SingleMono {
 public:
  /// The camera on this object (marked Get); empty when the object carries none.
  engine::Ref<engine::Camera> Camera;
};
