/*
 * Makes the dot settings known to the engine's reflection by name, so each string has to stay
 * paired with its member; the defaults themselves come from the header's initialisers.
 */
#include "project/trajectory/trajectory_renderer_config.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(TrajectoryRendererConfig, engine::Component)
    .Field("SphereMaterial", &TrajectoryRendererConfig::SphereMaterial)                     // dot material
    .Field("PrimitiveType", &TrajectoryRendererConfig::PrimitiveType)                       // Sphere
    .Field("PrimitiveCount", &TrajectoryRendererConfig::PrimitiveCount)                     // 5
    .Field("OffsetBetweenPrimitives", &TrajectoryRendererConfig::OffsetBetweenPrimitives)  // 1.0
    .Field("PrimitiveScale", &TrajectoryRendererConfig::PrimitiveScale);                    // 0.1
