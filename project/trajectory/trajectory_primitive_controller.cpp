/*
 * Keeps a wind flag from trigger callbacks: a collider tagged "WindZone" sets it on entry and
 * clears it on exit, while colliders with other tags leave it alone.
 */
#include "project/trajectory/trajectory_primitive_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

void TrajectoryPrimitiveController::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->CompareTag("WindZone")) _inWindZone = true;
}

void TrajectoryPrimitiveController::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject()->CompareTag("WindZone")) _inWindZone = false;
}

ENGINE_REGISTER(TrajectoryPrimitiveController, engine::Component)
    .Field("_inWindZone", &TrajectoryPrimitiveController::_inWindZone);  // false
