/*
 * Polls four keys and publishes them as one record, so receivers need only the bus and no
 * reference to this component.
 */
#include "template/samples/input_signal_system.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "template/signal/signal_records.h"

void InputSignalSystem::Update() {
  if (!_signalBus) return;
  InputSignalData data;
  data.IsUp = engine::Input::GetKey(engine::KeyCode::W);
  data.IsDown = engine::Input::GetKey(engine::KeyCode::S);
  data.IsRight = engine::Input::GetKey(engine::KeyCode::D);
  data.IsLeft = engine::Input::GetKey(engine::KeyCode::A);
  // Opposite keys held together are sent as they are.
  if (data.IsUp || data.IsDown || data.IsRight || data.IsLeft) _signalBus->Fire(data);
}

ENGINE_REGISTER(InputSignalSystem, InjectedMono);
