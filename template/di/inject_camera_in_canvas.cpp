/*
 * Hands the injected camera to the canvas once, in the first start call, when injection has
 * already run. If either reference is empty it logs and returns; with both empty, the message
 * names the canvas.
 */
#include "template/di/inject_camera_in_canvas.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

void InjectCameraInCanvas::OnSyncStart() {
  if (!_canvas || !_cameraHandler) {
    engine::Log::Errorf("DI: InjectCameraInCanvas on \"{}\" has no {}; the canvas keeps its camera.", name(),
                        !_canvas ? "Canvas on its object" : "CameraHandler in the scene");
    return;
  }
  _canvas->SetWorldCamera(_cameraHandler->Camera.get());
}

ENGINE_REGISTER(InjectCameraInCanvas, InjectedMono)
    .Field("_cameraHandler", &InjectCameraInCanvas::_cameraHandler, engine::In)   // the scene camera service
    .Field("_canvas",        &InjectCameraInCanvas::_canvas,        engine::Get); // the canvas on this object
