#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"
#include "template/ui/finish_level_handler.h"

class AnalyticsHandler;
class DataHandler;

/// The level flow service on the system root of every scene. Levels are the build list's scenes
/// 1..count-1 in play order; index 0 is the first scene, which only forwards to the stored level.
/// Progress lives in two preference keys, read from the store on every access: "CurrentScene" (the
/// build index reached, default 1) and "TotalFinishedScenes" (the level number shown, default 1).
/// Every load is the engine's deferred load by build index (end of the frame).
class SceneProgression : public InjectedMono {
 public:
  /// Preference keys.
  static constexpr const char* kCurrentSceneKey = "CurrentScene";
  static constexpr const char* kTotalFinishedScenesKey = "TotalFinishedScenes";

  ~SceneProgression() override;

  /// Build index of the level reached ("CurrentScene", default 1); the setter stores at once.
  int CurrentScene() const;
  void SetCurrentScene(int value);
  /// Level number shown to the player ("TotalFinishedScenes", default 1); the setter stores at once.
  int TotalFinishedScenes() const;
  void SetTotalFinishedScenes(int value);

  /// Reports the level start (level scenes only, with CurrentScene).
  void OnSyncAfterStart() override;

  /// Counts a won level, reports it, advances CurrentScene and loads the next level; past the last
  /// level loads a random level (isFinalRandom) or the last one again.
  void LoadNextScene(bool isFinalRandom = false);
  /// Loads the level CurrentScene names, clamped into the level range (and stored clamped).
  void ReloadScene();
  /// As ReloadScene; used by the first scene to open the stored level.
  void LoadNextSceneFromFirstScene();

  /// Win announcement: after `time` seconds of scaled time fires FinishLevelHandler::FinishSignal
  /// {true, 200, true} on this scene's bus. Starts when the caller runs it on its own component,
  /// which owns it: stopping that component's routines cancels the announcement. isFinalRandom is
  /// not used.
  engine::Routine LoadNexSceneAfterSomeTime(bool isFinalRandom, float time);
  /// Loss announcement: as above with {false, 50, true}.
  engine::Routine ReloadSceneAfterSomeTime(float time);

 private:
  ENGINE_FIELD_ACCESS(SceneProgression);

  // Clamps CurrentScene into 1..count-1, stores the clamped value and loads it; loads nothing
  // (logged) when the build list holds no level.
  void LoadStoredLevel(const char* caller);

  engine::Ref<AnalyticsHandler> _analytics;
  engine::Ref<DataHandler> _dataHandler;
};
