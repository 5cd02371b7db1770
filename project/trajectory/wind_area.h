#pragma once
// A wind zone's values: direction (not normalised; its length multiplies the push) and strength.

#include "engine/core/math.h"
#include "template/di/injected_mono.h"

/// On the zone's object, which carries the wind zone tag of the level vocabulary and a box trigger volume.
class WindArea : public InjectedMono {
 public:
  float strenght = 0.0f;        ///< wind strength
  engine::Vector3 _direction;   ///< world direction; its length multiplies the push

  float Strenght() const { return strenght; }
  engine::Vector3 Direction() const { return _direction; }
};
