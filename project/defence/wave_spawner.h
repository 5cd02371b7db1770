#pragma once
// The spawning rule both wave spawners share.

#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

/// Base of `WaveSpawn` and `WaveSpawnTanks`. From its first frame it spawns a copy of EnemyPrefab at
/// spawnPoint (no rotation) startTime seconds later and then every EnemyInterval seconds, handing
/// each copy's walker the path WayPoints, until WaveSize copies exist. It never spawns more than
/// WaveSize, however short the interval; a missing template is logged once and ends the wave. The
/// wave's first spawn plays `_startSound` (the wave's horn), when set.
class WaveSpawner : public engine::Component {
 public:
  int WaveSize = 0;                                      ///< copies per wave
  engine::PrefabRef EnemyPrefab;                         ///< template carrying the walker
  float EnemyInterval = 1.0f;                            ///< seconds between spawns (<= 0: every frame)
  engine::Ref<engine::Transform> spawnPoint;             ///< where copies appear; empty: this object
  float startTime = 0.0f;                                ///< seconds before the first spawn
  std::vector<engine::Ref<engine::Transform>> WayPoints;  ///< path given to each copy
  int enemyCount = 0;                                    ///< run-time: copies spawned so far
  engine::Ref<engine::AudioSource> _startSound;          ///< played at the wave's first spawn; may be empty

  /// Creates one copy (called by the repeated timed call "SpawnEnemy"); returns it, or nullptr when
  /// the wave is complete or the template is missing.
  engine::GameObject* SpawnEnemy();

  void Start() override;
  void Update() override;

 protected:
  /// Gives the copy's walker its path; false when the copy has no walker of the spawner's kind.
  virtual bool HandPath(engine::GameObject& copy) = 0;
  /// The walker's type name, for messages ("Enemy", "TankEnemy").
  virtual std::string_view WalkerName() const = 0;
};
