#pragma once
// The finish flag's cloth: a travelling wave over its segments.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

/// On the flag's root, whose children (or `_segments`) are the cloth's strips from the pole
/// outwards. At Awake it undoes its parents' scale, so the flag keeps its world size on a platform
/// of any size; then each frame (scaled time) every segment is offset from its placed local
/// position along y and z by a sine wave that travels away from the pole and grows with the
/// distance from it. Nothing is moved while its first segment's renderer is off (the hidden
/// prediction copy of the level).
class FlagWave : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> _segments;  ///< cloth strips, pole first
  float _amplitude = 0.12f;                                ///< world units at the far end
  float _speed = 1.4f;                                     ///< cycles per second
  float _phasePerSegment = 0.9f;                           ///< radians between neighbours

  void Awake() override;
  void Update() override;
  /// Moves the segments to the wave's pose at `seconds` (what Update does with the scene's clock).
  void Pose(float seconds);

 private:
  std::vector<engine::Vector3> _rest;
  float _time = 0;
};
