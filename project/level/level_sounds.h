#pragma once
// The level's sound effects: which AudioSource each game event plays.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

/// One per level scene (content/templates/level_sounds.json), holding one AudioSource per event;
/// the clips, volumes and pitches are the sources' own, set in the content file. The game's code
/// calls the static entry points where an event happens; with no LevelSounds in the loaded
/// scenes, or an empty field, they do nothing. Main thread only.
class LevelSounds : public engine::Component {
 public:
  using Cue = engine::Ref<engine::AudioSource> LevelSounds::*;

  engine::Ref<engine::AudioSource> _aim;         ///< a tick each few degrees the cannon turns
  engine::Ref<engine::AudioSource> _shot;        ///< a cannon fires
  engine::Ref<engine::AudioSource> _suck;        ///< a cannon draws the character in
  engine::Ref<engine::AudioSource> _catch;       ///< a cannon holds the character
  engine::Ref<engine::AudioSource> _coin;        ///< a coin is taken (rising pitch in a quick run)
  engine::Ref<engine::AudioSource> _bounce;      ///< the character bounces off a solid
  engine::Ref<engine::AudioSource> _lava;        ///< the character falls into lava
  engine::Ref<engine::AudioSource> _finishSlow;  ///< the finish zone slows the character
  engine::Ref<engine::AudioSource> _land;        ///< the character lands on the finish platform
  float _aimStep = 4.0f;                         ///< degrees of turn between two ticks
  float _coinRun = 0.8f;                         ///< seconds within which the next coin sounds higher

  /// The enabled LevelSounds of the loaded scenes, or nullptr.
  static LevelSounds* current();
  /// Plays one event's sound as a one-shot (overlapping earlier ones).
  static void Play(Cue cue, float volumeScale = 1.0f, float pitchScale = 1.0f);
  /// A coin: each coin within _coinRun seconds of the previous one sounds a semitone higher (up to
  /// an octave); a pause starts the run again. Returns the pitch factor used (1 without a
  /// LevelSounds).
  static float PlayCoin();
  /// The cannon now aims along `direction`: ticks once per _aimStep degrees turned since the last
  /// tick. The first call after a release only takes the direction. Returns whether it ticked.
  static bool Aim(engine::Vector3 direction);
  /// The aim was released (a shot): the next Aim starts a fresh count.
  static void AimReleased();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _coinStep = 0;
  double _lastCoinTime = -1e9;
  engine::Vector3 _lastAim;
  bool _hasAim = false;
};
