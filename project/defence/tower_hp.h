#pragma once
// Health of everything the enemies attack: the base, the towers and the player's tank.

#include <cstdint>

#include "engine/core/component.h"

/// Sits on a hit-volume object tagged "Castle" or "Tank". Never clamped: health may go below zero.
/// From the first frame its health is 0 or less, its Update retags its object "Castle_Destroyed".
class TowerHP : public engine::Component {
 public:
  std::int32_t CastleHp = 20;  ///< health points; 20 unless the designer sets another value

  /// Subtracts DMG_2count from CastleHp (no clamping, no tag change until the next Update).
  void Dmg_2(int DMG_2count);

  void Update() override;
};
