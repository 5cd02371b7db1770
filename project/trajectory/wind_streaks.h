#pragma once
// Streaks of air that show a wind zone's extent and direction.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
}

/// On a wind zone's object, beside its WindArea and box trigger (the zone is not rotated). At Start
/// it makes `_count` short line strips as children; every frame (scaled time) each one runs along
/// the zone's wind direction in the playing plane, on its own lane across the zone, and is cut at
/// the zone's box: a streak enters at one face, crosses and leaves at the other, never outside the
/// zone. Does nothing while the zone's own renderer is off (the hidden prediction copy).
class WindStreaks : public engine::Component {
 public:
  int _count = 8;                ///< streaks in the zone
  float _length = 1.4f;          ///< world units of a whole streak
  float _speed = 4.0f;           ///< world units per second
  float _width = 0.07f;          ///< world units
  engine::Color _color = engine::Color(1, 1, 1, 0.75f);  ///< head colour; the tail fades out

  void Start() override;
  void Update() override;

  /// The part of the lane through `q` along `d` (unit, z = 0) that lies inside the box
  /// `centre` +- `half` in x and y, as line parameters; false when the lane misses the box.
  static bool Clip(engine::Vector3 q, engine::Vector3 d, engine::Vector3 centre, engine::Vector3 half,
                   float& tmin, float& tmax);
  /// World end points of streak `i` at `seconds`: tail and head, both inside the zone; false
  /// when the streak is between two crossings (nothing to draw).
  bool StreakAt(int i, float seconds, engine::Vector3& tail, engine::Vector3& head) const;

 private:
  bool Zone(engine::Vector3& centre, engine::Vector3& half, engine::Vector3& dir) const;
  std::vector<engine::Ref<engine::LineRenderer>> _lines;
  std::vector<float> _lane, _phase;
  float _time = 0;
};
