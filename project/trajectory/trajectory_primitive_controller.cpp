/*
 * Keeps a flag in step with wind zone triggers: entering a collider whose object has the wind zone
 * tag sets it, leaving one clears it, and colliders with other tags change nothing.
 */
#include "project/trajectory/trajectory_primitive_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"
#include "project/level/level_vocabulary.h"

void TrajectoryPrimitiveController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->CompareTag(level_vocabulary::Tag(LevelKind::WindZone))) _inWindZone = true;
}

void TrajectoryPrimitiveController::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject()->CompareTag(level_vocabulary::Tag(LevelKind::WindZone))) _inWindZone = false;
}

ENGINE_REGISTER(TrajectoryPrimitiveController, engine::Component)
    .Field("_inWindZone", &TrajectoryPrimitiveController::_inWindZone);  // false
