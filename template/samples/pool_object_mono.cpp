/*
 * Switches the object's active state on entering and leaving the pool, keeping the instance for
 * reuse.
 */
#include "template/samples/pool_object_mono.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

void PoolObjectMono::OnEnterPool() { gameObject()->SetActive(false); }
void PoolObjectMono::OnExitPool() { gameObject()->SetActive(true); }

ENGINE_REGISTER(PoolObjectMono, engine::Component);
