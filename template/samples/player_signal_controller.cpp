/*
 * Moves its object only when a key record arrives on the bus, without polling input itself.
 */
#include "template/samples/player_signal_controller.h"

#include "engine/core/reflection.h"
#include "template/samples/sample_step.h"

void PlayerSignalController::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&PlayerSignalController::OnInputData>(this);
}

// Each record adds a full frame-time step, so two in one frame move it twice as far.
void PlayerSignalController::OnInputData(InputSignalData obj) {
  if (obj.IsUp) SampleStep(*transform(), engine::Vector3::up);
  if (obj.IsDown) SampleStep(*transform(), engine::Vector3::down);
  if (obj.IsLeft) SampleStep(*transform(), engine::Vector3::left);
  if (obj.IsRight) SampleStep(*transform(), engine::Vector3::right);
}

ENGINE_REGISTER(PlayerSignalController, InjectedMono);
