/*
 * Passes WayPoints to the TankEnemy on a spawned copy, or returns false and changes nothing when
 * there is none.
 */
#include "project/defence/wave_spawn_tanks.h"

#include "engine/core/reflection.h"
#include "project/defence/tank_enemy.h"

bool WaveSpawnTanks::HandPath(engine::GameObject& copy) {
  auto* walker = copy.GetComponent<TankEnemy>();
  if (walker == nullptr) return false;
  walker->waypoints = WayPoints;
  return true;
}

ENGINE_REGISTER(WaveSpawnTanks, WaveSpawner);
