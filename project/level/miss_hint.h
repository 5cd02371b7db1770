#pragma once
// The "MISSED" hint: a shot that no cannon will catch is seen at once, not only at the lose view.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"

namespace engine {
class GameObject;
}
class LevelOutcome;
class ProjectileController;

/// On the HUD. While the character flies (no cannon holds it), the hint appears as soon as the
/// character comes to rest (it moved less than _restDistance over _restTime seconds) or has been
/// out of the main camera's view for _outOfViewTime seconds: the "MISSED" label shows, the level's
/// "Missed" cue sounds and the restart button pulses, so that the player can retry at once. It is
/// only a hint: the flight limit and its loss are unchanged, and a cannon can still catch the
/// character (a moving target, a moving platform); then the hint is withdrawn. Once the level is
/// decided the hint is withdrawn for good (the finish views take over). Times are game time, so the
/// paused settings panel holds them.
class MissHint : public InjectedMono {
 public:
  engine::Ref<LevelOutcome> _outcome;        ///< the level's outcome (In)
  engine::Ref<engine::GameObject> _label;    ///< the "MISSED" label, inactive in the scene
  engine::Ref<engine::Transform> _pulse;     ///< what pulses while the hint shows (the restart button)
  float _restDistance = 0.05f;               ///< world units: moving less than this is resting
  float _restTime = 0.4f;                    ///< seconds of rest before the hint
  float _outOfViewTime = 0.3f;               ///< seconds out of view before the hint
  float _pulseAmount = 0.15f;                ///< the pulse's largest extra scale
  float _pulseRate = 1.5f;                   ///< pulses per second

  void Update() override;

  bool shown() const { return _shown; }

 private:
  void Show(const char* why);
  void Withdraw(const char* why);
  void Track(engine::Vector3 position, double now);

  engine::Ref<ProjectileController> _projectile;
  bool _shown = false;
  bool _over = false;
  bool _tracking = false;
  engine::Vector3 _restAnchor;
  double _restSince = 0;
  double _outSince = -1;
  double _shownAt = 0;
  engine::Vector3 _pulseBase = engine::Vector3::one;
};
