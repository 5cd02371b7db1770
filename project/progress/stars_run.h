#pragma once
// One level's attempt at stars: counts the shots at the level across retries and, on a win,
// works out the stars and stores the level's record.

#include "engine/core/object.h"
#include "project/progress/level_stars.h"
#include "template/di/injected_mono.h"
#include "template/ui/finish_level_handler.h"

class CanonManager;
class CoinsSystem;

/// In the HUD of every level. A "run" is every attempt at one level from when it is opened until
/// it is won: restarts and TRY AGAIN keep counting its shots, a win (or opening a level from the
/// map) starts a new one. The run's level and shots live in "StarsRunScene" and "StarsRunShots",
/// so a retry, which loads the scene again, carries on. Coins count in the winning attempt only.
class StarsRun : public InjectedMono {
 public:
  static constexpr const char* kRunSceneKey = "StarsRunScene";
  static constexpr const char* kRunShotsKey = "StarsRunShots";

  engine::Ref<CanonManager> _canonManager;  ///< the scene's cannon manager (In): shots fired
  engine::Ref<CoinsSystem> _coins;          ///< the scene's coin counter (In): coins taken

  /// What the last win earned.
  struct Result {
    bool ready = false;     ///< a win was counted in this scene
    bool hasPar = false;    ///< the level has thresholds (content/data/stars.json)
    progress::LevelPar par;
    int stars = 0;
    int shots = 0;
    int coins = 0;
  };

  void OnSyncStart() override;
  void Update() override;
  /// Counts a win: stars, record, and the end of the run (one write of the store).
  void OnFinishLevel(FinishLevelHandler::FinishSignal obj);

  const Result& result() const { return _result; }
  /// Shots of the run so far (earlier attempts and this one).
  int RunShots() const;
  /// Coins taken in this attempt (how many, not their worth in the "Coins" total).
  int AttemptCoins() const;
  /// Ends any run in progress, so the next level opened starts counting from 0.
  static void StartNewRun();

 private:
  int _buildIndex = -1;
  int _shotsBefore = 0;  // shots of earlier attempts of this run
  int _shotsStored = 0;  // this attempt's shots already in the store
  Result _result;
};
