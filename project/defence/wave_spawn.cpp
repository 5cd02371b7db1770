/*
 * Passes the spawner's WayPoints to a copy's Enemy; returning false makes SpawnEnemy log the
 * missing walker.
 */
#include "project/defence/wave_spawn.h"

#include "engine/core/reflection.h"
#include "project/defence/enemy.h"

bool WaveSpawn::HandPath(engine::GameObject& copy) {
  auto* walker = copy.GetComponent<Enemy>();
  if (walker == nullptr) return false;
  walker->waypoints = WayPoints;
  return true;
}

ENGINE_REGISTER(WaveSpawn, WaveSpawner);
