#pragma once
// The cannon gameplay is written against the physics layer and the dependency container; until both
// are part of the build this switch keeps the gameplay sources out of it (they compile to nothing).
#if __has_include("engine/physics/physics.h") && __has_include("template/di/injected_mono.h") && \
    __has_include("project/handler/data_handler.h") && __has_include("template/levels/scene_progression.h") && \
    __has_include("template/input/input_system.h")
#define CANNON_GAMEPLAY 1
#else
#define CANNON_GAMEPLAY 0
#endif
