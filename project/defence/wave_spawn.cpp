#include "project/defence/wave_spawn.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "project/defence/enemy.h"

void WaveSpawn::Start() {
  if (enemyCount >= WaveSize) return;
  InvokeRepeating([this] { SpawnEnemy(); }, startTime, EnemyInterval);
}

void WaveSpawn::Update() {
  if (enemyCount >= WaveSize) CancelInvoke();
}

engine::GameObject* WaveSpawn::SpawnEnemy() {
  // The count is checked here too: with an interval of a frame or less the timed call could run
  // again before Update cancels it, and an overshoot would never meet the count again.
  if (enemyCount >= WaveSize) {
    CancelInvoke();
    return nullptr;
  }
  if (!EnemyPrefab) {
    engine::Log::Errorf("DEFENCE: spawner \"{}\" has no EnemyPrefab; the wave ends", name());
    CancelInvoke();
    return nullptr;
  }
  ++enemyCount;
  const engine::Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
  engine::GameObject* copy = engine::Instantiate(EnemyPrefab, at, engine::Quaternion::identity);
  if (copy == nullptr) return nullptr;
  if (auto* walker = copy->GetComponent<Enemy>())
    walker->waypoints = WayPoints;
  else
    engine::Log::Errorf("DEFENCE: spawner \"{}\": template {} has no Enemy", name(), EnemyPrefab.path);
  return copy;
}

ENGINE_REGISTER(WaveSpawn, engine::Component)
    .Field("WaveSize",      &WaveSpawn::WaveSize)       // copies per wave
    .Field("EnemyPrefab",   &WaveSpawn::EnemyPrefab)    // template with a Enemy
    .Field("EnemyInterval", &WaveSpawn::EnemyInterval)  // seconds between spawns
    .Field("spawnPoint",    &WaveSpawn::spawnPoint)     // spawn transform
    .Field("startTime",     &WaveSpawn::startTime)      // seconds before the first spawn
    .Field("WayPoints",     &WaveSpawn::WayPoints);     // path handed to each copy
