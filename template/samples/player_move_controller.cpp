/*
 * Turns the shared key record into calls on PlayerSingle, which does the moving; this component's
 * own transform is not used.
 */
#include "template/samples/player_move_controller.h"

#include "engine/core/reflection.h"
#include "template/input/input_system.h"
#include "template/samples/player_single.h"

void PlayerMoveController::Update() {
  // Both references are needed, so the frame is skipped when either is empty.
  if (!_inputSystem || !_player) return;
  const InputData* input = _inputSystem->InputData();
  if (input == nullptr) return;  // the sampler has not had its first frame yet
  if (input->IsUp) _player->MoveUp();
  if (input->IsDown) _player->MoveDown();
  if (input->IsLeft) _player->MoveLeft();
  if (input->IsRight) _player->MoveRight();
}

ENGINE_REGISTER(PlayerMoveController, InjectedMono)
    .Field("_inputSystem", &PlayerMoveController::_inputSystem, engine::In)  // scene service
    .Field("_player", &PlayerMoveController::_player, engine::In);           // the single player
