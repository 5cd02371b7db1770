#include "project/defence/wave_spawner.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

void WaveSpawner::Start() {
  if (enemyCount >= WaveSize) return;
  InvokeRepeating([this] { SpawnEnemy(); }, startTime, EnemyInterval);
}

void WaveSpawner::Update() {
  if (enemyCount >= WaveSize) CancelInvoke();
}

engine::GameObject* WaveSpawner::SpawnEnemy() {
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
  if (enemyCount == 1 && _startSound) _startSound->Play();
  const engine::Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
  engine::GameObject* copy = engine::Instantiate(EnemyPrefab, at, engine::Quaternion::identity);
  if (copy == nullptr) return nullptr;
  if (!HandPath(*copy))
    engine::Log::Errorf("DEFENCE: spawner \"{}\": template {} has no {}", name(), EnemyPrefab.path, WalkerName());
  return copy;
}

ENGINE_REGISTER(WaveSpawner, engine::Component)
    .Field("WaveSize",      &WaveSpawner::WaveSize)       // copies per wave
    .Field("EnemyPrefab",   &WaveSpawner::EnemyPrefab)    // template with the walker
    .Field("EnemyInterval", &WaveSpawner::EnemyInterval)  // seconds between spawns
    .Field("spawnPoint",    &WaveSpawner::spawnPoint)     // spawn transform
    .Field("startTime",     &WaveSpawner::startTime)      // seconds before the first spawn
    .Field("WayPoints",     &WaveSpawner::WayPoints)      // path handed to each copy
    .Field("_startSound",   &WaveSpawner::_startSound);   // the wave's horn at its first spawn
