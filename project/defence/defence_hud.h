#pragma once
// A one-line readout of the defence field: the base's and the player's health and the waves.

#include <string>

#include "engine/core/component.h"

class EngineTank;
class TowerHP;
class WaveSpawn;
class WaveSpawnTanks;

/// Plain component; draws its line on the immediate overlay at the top of the screen every frame,
/// and the controls' help line at the bottom. Both shrink their font below fontSize when the line
/// would not fit the screen's width (a 360 px wide phone). Any reference may be empty; its part of
/// the line is then left out.
class DefenceHud : public engine::Component {
 public:
  engine::Ref<TowerHP> Base;          ///< the base's health
  engine::Ref<EngineTank> Player;     ///< the player's tank, whose TowerHp is shown
  engine::Ref<WaveSpawn> Creatures;   ///< the creature wave
  engine::Ref<WaveSpawnTanks> Tanks;  ///< the enemy tank wave
  int fontSize = 26;                  ///< pixels, at most
  std::string Help = "W/S drive   A/D turn   pointer aims   release fires   Esc quits";  ///< bottom line; empty: none

  /// The font size (pixels) at which `text` fits `width` pixels with a margin, at most fontSize.
  int FittedFontSize(const std::string& text, float width) const;

  /// The line as drawn this frame, e.g. "Base 300   Tank 150   Creatures 2/8   Tanks 0/2".
  std::string Line() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _drawer = -1;
};
