/*
 * Polls the shared key record and moves its own object, each held key adding a separate step.
 * Opposite keys therefore cancel out, and two perpendicular keys give a diagonal about 1.41 times
 * as long as one step.
 */
#include "template/samples/player_controller.h"

#include "engine/core/reflection.h"
#include "template/input/input_system.h"
#include "template/samples/sample_step.h"

void PlayerController::Update() {
  if (!_inputSystem) return;
  const InputData* input = _inputSystem->InputData();
  if (input == nullptr) return;  // the sampler has not had its first frame yet
  if (input->IsUp) SampleStep(*transform(), engine::Vector3::up);
  if (input->IsDown) SampleStep(*transform(), engine::Vector3::down);
  if (input->IsLeft) SampleStep(*transform(), engine::Vector3::left);
  if (input->IsRight) SampleStep(*transform(), engine::Vector3::right);
}

ENGINE_REGISTER(PlayerController, InjectedMono)
    .Field("_inputSystem", &PlayerController::_inputSystem, engine::In);  // scene service
