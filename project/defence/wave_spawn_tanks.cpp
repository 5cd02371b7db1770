#include "project/defence/wave_spawn_tanks.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "project/defence/tank_enemy.h"

void WaveSpawnTanks::Start() {
  if (enemyCount >= WaveSize) return;
  InvokeRepeating([this] { SpawnEnemy(); }, startTime, EnemyInterval);
}

void WaveSpawnTanks::Update() {
  if (enemyCount >= WaveSize) CancelInvoke();
}

engine::GameObject* WaveSpawnTanks::SpawnEnemy() {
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
  if (auto* walker = copy->GetComponent<TankEnemy>())
    walker->waypoints = WayPoints;
  else
    engine::Log::Errorf("DEFENCE: spawner \"{}\": template {} has no TankEnemy", name(), EnemyPrefab.path);
  return copy;
}

ENGINE_REGISTER(WaveSpawnTanks, engine::Component)
    .Field("WaveSize",      &WaveSpawnTanks::WaveSize)       // copies per wave
    .Field("EnemyPrefab",   &WaveSpawnTanks::EnemyPrefab)    // template with a TankEnemy
    .Field("EnemyInterval", &WaveSpawnTanks::EnemyInterval)  // seconds between spawns
    .Field("spawnPoint",    &WaveSpawnTanks::spawnPoint)     // spawn transform
    .Field("startTime",     &WaveSpawnTanks::startTime)      // seconds before the first spawn
    .Field("WayPoints",     &WaveSpawnTanks::WayPoints);     // path handed to each copy
