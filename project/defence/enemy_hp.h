#pragma once
// Health of an enemy's hit volume.

#include <cstdint>

#include "engine/core/component.h"

/// Sits on an enemy's hit-volume object (tag "enemyBug"). Never clamped: health may go below zero.
/// From the first frame its health is 0 or less, its Update retags its object "Dead" every frame.
class EnemyHp : public engine::Component {
 public:
  std::int32_t EnemyHP = 30;  ///< health points; 30 unless the designer sets another value

  /// Subtracts DMGcount from EnemyHP (no clamping, no tag change until the next Update).
  void Dmg(int DMGcount);

  void Update() override;
};
