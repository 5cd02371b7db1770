#pragma once
// Spawns one wave of enemy tanks along a path.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

/// Plain component. From its first frame it spawns a copy of EnemyPrefab at spawnPoint (no
/// rotation) startTime seconds later and then every EnemyInterval seconds, handing each copy's
/// TankEnemy the path WayPoints, until WaveSize copies exist. It never spawns more than WaveSize, however
/// short the interval; a missing template is logged once and ends the wave.
class WaveSpawnTanks : public engine::Component {
 public:
  int WaveSize = 0;                                      ///< copies per wave
  engine::PrefabRef EnemyPrefab;                         ///< template carrying a TankEnemy
  float EnemyInterval = 1.0f;                            ///< seconds between spawns (<= 0: every frame)
  engine::Ref<engine::Transform> spawnPoint;             ///< where copies appear; empty: this object
  float startTime = 0.0f;                                ///< seconds before the first spawn
  std::vector<engine::Ref<engine::Transform>> WayPoints;  ///< path given to each copy
  int enemyCount = 0;                                    ///< run-time: copies spawned so far

  /// Creates one copy (called by the repeated timed call "SpawnEnemy"); returns it, or nullptr when
  /// the wave is complete or the template is missing.
  engine::GameObject* SpawnEnemy();

  void Start() override;
  void Update() override;
};
