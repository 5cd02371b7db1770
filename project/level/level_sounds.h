#pragma once
// The level's sound effects: which AudioSource each game event plays.

#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

/// One per level scene (content/templates/level_sounds.json). Its cues are data: each direct child
/// of its object that carries an AudioSource is one cue, named by the child's name, with the clip,
/// volume and pitch set on that source in the content file. A new sound is a clip (a recipe line
/// in scripts/make-audio.sh), a child in the template, and a call of Play with its name where the
/// event happens. The game's code calls the static entry points; with no LevelSounds in the loaded
/// scenes, or a cue whose child is inactive, they do nothing; a cue the table does not hold at all
/// is warned about once per table. Main thread only.
class LevelSounds : public engine::Component {
 public:
  /// The cue names the game's code plays (each a child of the level's sound table).
  static constexpr std::string_view kAim = "Aim";                ///< a tick each few degrees the cannon turns
  static constexpr std::string_view kShot = "Shot";              ///< a cannon fires
  static constexpr std::string_view kSuck = "Suck";              ///< a cannon draws the character in
  static constexpr std::string_view kCatch = "Catch";            ///< a cannon holds the character
  static constexpr std::string_view kCoin = "Coin";              ///< a coin is taken (rising pitch in a run)
  static constexpr std::string_view kBounce = "Bounce";          ///< the character bounces off a solid
  static constexpr std::string_view kLava = "Lava";              ///< the character falls into lava
  static constexpr std::string_view kBorder = "Border";          ///< the character leaves through the border
  static constexpr std::string_view kFinishSlow = "FinishSlow";  ///< the finish zone slows the character
  static constexpr std::string_view kLand = "Land";              ///< the character lands on the finish platform
  static constexpr std::string_view kMissed = "Missed";          ///< the character came to rest outside a cannon
  /// Every cue above, in that order.
  static const std::vector<std::string_view>& PlayedCues();

  float _aimStep = 4.0f;  ///< degrees of turn between two ticks
  float _coinRun = 0.8f;  ///< seconds within which the next coin sounds higher

  /// The enabled LevelSounds of the loaded scenes, or nullptr.
  static LevelSounds* current();
  /// Plays one cue's sound as a one-shot (overlapping earlier ones).
  static void Play(std::string_view cue, float volumeScale = 1.0f, float pitchScale = 1.0f);
  /// A coin: each coin within _coinRun seconds of the previous one sounds a semitone higher (up to
  /// an octave); a pause starts the run again. Returns the pitch factor used (1 without a
  /// LevelSounds).
  static float PlayCoin();
  /// The cannon now aims along `direction`: ticks once per _aimStep degrees turned since the last
  /// tick. The first call after a release only takes the direction. Returns whether it ticked.
  static bool Aim(engine::Vector3 direction);
  /// The aim was released (a shot): the next Aim starts a fresh count.
  static void AimReleased();

  /// The source of cue `name`: the AudioSource on the direct child of that name, or nullptr (no
  /// such child, or no source on it).
  engine::AudioSource* Cue(std::string_view name) const;
  /// The names of the children that carry an AudioSource, in child order: the table's cues.
  std::vector<std::string> CueNames() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _coinStep = 0;
  double _lastCoinTime = -1e9;
  engine::Vector3 _lastAim;
  bool _hasAim = false;
  std::vector<std::string> _warned;  ///< cue names already reported missing
};
