#include "template/di/camera_handler.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(CameraHandler, SingleMono)
    .Field("Camera", &CameraHandler::Camera, engine::Get);  // the camera on this object
