#pragma once
// Moves a platform back and forth along a straight line, for the life of the level.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

/// Plain component (not injected); moves its transform directly, frame by frame, with two routines
/// that hand over at the ends of the path (each end is accepted within 1 unit).
///
/// Paths too short for that turn-around rule (the two ends 2 units apart or less, so the first
/// step after a turn already lands within 1 unit of the other end) would make the two routines
/// hand over to each other without end inside one frame. Validate() refuses them with a message
/// (level checks call it), and at run time such a platform logs one error and stays put; should a
/// second hand-over still come within one frame, the platform stops there with the same error.
class MovingPlatformController : public engine::Component {
 public:
  engine::Vector3 _startPos;       ///< near end: the world position on the first frame
  engine::Vector3 _offset;         ///< direction of travel; its length scales path and speed
  engine::Vector3 _finalPos;       ///< far end: _startPos + _offset x _miveDistance
  std::int32_t movingCoeff = 1;    ///< +1 towards the far end, -1 back
  std::int32_t _miveDistance = 0;  ///< path length in multiples of _offset
  float _speed = 0.0f;             ///< the object moves _offset x _speed units per second

  void Start() override;

  /// Empty when the designer values make a usable path, else why not (for level checks).
  std::string Validate() const;
  /// The same check on raw values.
  static std::string Validate(engine::Vector3 offset, std::int32_t miveDistance);

  engine::Routine MoveForward();
  engine::Routine MoveBackward();

  /// True once the platform stopped itself because of a too short path.
  bool stoppedForShortPath() const { return _stopped; }

 private:
  bool TurnAllowed();
  bool _stopped = false;
  std::int64_t _turnFrame = -1;
  int _turnsThisFrame = 0;
};
