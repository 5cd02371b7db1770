#pragma once
// The defence field's goal and end: won when every wave is out and cleared, lost when the base falls.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class TowerHP;
class WaveSpawner;

/// How the field stands.
enum class DefenceResult : std::int32_t { Playing = 0, Won = 1, Lost = 2 };

/// Plain component on the field. Judged after all frame updates (so the frame's damage and deaths
/// have been applied), once per frame until the field ends:
/// - lost when `Base` has no health left (0 or less) or was removed: logs "DEFENCE: field lost";
/// - won when every spawner in `Spawners` has made its whole wave and no creature or enemy tank of
///   the field is still alive: logs "DEFENCE: field won".
/// A loss is checked first, so a base that falls in the frame the last enemy dies loses. At the end
/// the field's DefenceScore (if any) scores the run, the matching view is shown and the field stops
/// (time scale 0) until PlayAgain or the scene goes, which put the scale back. Without a base the
/// field cannot be lost (logged once at start). Esc quits, as it does in the levels when no panel
/// is open. The base's health is logged at the start and as it changes ("DEFENCE: base 270 at
/// 12.3 s", at most a line a second, and once at the end).
class DefenceGoal : public engine::Component {
 public:
  engine::Ref<TowerHP> Base;                        ///< the base at the road's end
  std::vector<engine::Ref<WaveSpawner>> Spawners;   ///< every wave of the field
  engine::Ref<engine::GameObject> _wonView;         ///< shown when the field is won
  engine::Ref<engine::GameObject> _lostView;        ///< shown when the field is lost
  DefenceResult Result = DefenceResult::Playing;    ///< run-time

  /// Hides both views.
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// Ends the field with `result` (once): log line, view, time scale 0.
  void End(DefenceResult result);
  /// Loads the field again (the result view's button), by its build index or, for a field opened
  /// from the level map, by its file.
  void PlayAgain();
  /// Leaves the field for the levels: the first scene, which opens the stored level (the LEVELS
  /// buttons of the field).
  void BackToLevels();
  /// True when every wave is out and no walker of the field is alive.
  bool WavesCleared() const;
  /// Game seconds since the field started (its time stops when the field ends).
  double ElapsedSeconds() const;

 private:
  bool _hadBase = false;
  float _timeScale = 1.0f;  // put back when the ended field goes
  double _startTime = 0;    // game time of the first frame
  int _loggedHealth = 0;    // the base's health as last logged
  double _loggedAt = -1.0;  // field seconds of that line
};
