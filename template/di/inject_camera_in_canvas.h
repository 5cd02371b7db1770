#pragma once

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "template/di/camera_handler.h"
#include "template/di/injected_mono.h"

/// Gives the screen-space canvas on its object the scene camera offered by CameraHandler.
class InjectCameraInCanvas : public InjectedMono {
 public:
  /// Sets the canvas's world camera to the CameraHandler's camera.
  void OnSyncStart() override;

 private:
  ENGINE_FIELD_ACCESS(InjectCameraInCanvas);
  engine::Ref<CameraHandler> _cameraHandler;
  engine::Ref<engine::Canvas> _canvas;
};
