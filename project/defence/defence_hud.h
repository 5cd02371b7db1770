#pragma once
// A one-line readout of the defence field: the base's and the player's health and the waves.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class DefenceGoal;
class EngineTank;
class TowerHP;

/// Plain component; draws its line on the immediate overlay at the top of the screen every frame,
/// and the controls' help line at the bottom. When the base loses health the top band flashes red
/// and `_baseHitSound` plays (at most once per flash), so a hit on the base is seen and heard. Both shrink their font below fontSize when the line
/// would not fit the screen's width (a 360 px wide phone). Any reference may be empty; its part of
/// the line is then left out.
class DefenceHud : public engine::Component {
 public:
  engine::Ref<TowerHP> Base;          ///< the base's health
  engine::Ref<EngineTank> Player;     ///< the player's tank, whose TowerHp is shown
  engine::Ref<DefenceGoal> Goal;      ///< the field's goal, whose spawners are its waves
  engine::Ref<engine::AudioSource> _baseHitSound;  ///< played when the base loses health; may be empty
  int fontSize = 26;                  ///< pixels, at most
  std::string Help = "W/S drive   A/D turn   pointer aims   release fires   Esc quits";  ///< bottom line; empty: none

  /// The font size (pixels) at which `text` fits `width` pixels with a margin, at most fontSize.
  int FittedFontSize(const std::string& text, float width) const;

  /// The line as drawn this frame, e.g. "Base 300   Tank 150   Wave 2/3   next in 12 s". Each
  /// spawner of the goal is a wave; a wave has come once it made its first enemy, and the next one
  /// arrives at its startTime after the field's start ("last wave" once all have come).
  std::string Line() const;

  /// True while the top band flashes red: for FlashSeconds after the base lost health.
  bool flashing() const { return _flashLeft > 0; }
  static constexpr float kFlashSeconds = 0.4f;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _drawer = -1;
  int _lastBaseHealth = 0;
  float _flashLeft = 0;
};
