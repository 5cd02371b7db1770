/*
 * Offers four moves to other components; each call is a single frame-time step, so steady movement
 * needs a call every frame.
 */
#include "template/samples/player_single.h"

#include "engine/core/reflection.h"
#include "template/samples/sample_step.h"

void PlayerSingle::MoveUp() { SampleStep(*transform(), engine::Vector3::up); }
void PlayerSingle::MoveDown() { SampleStep(*transform(), engine::Vector3::down); }
void PlayerSingle::MoveLeft() { SampleStep(*transform(), engine::Vector3::left); }
void PlayerSingle::MoveRight() { SampleStep(*transform(), engine::Vector3::right); }

ENGINE_REGISTER(PlayerSingle, SingleMono);
