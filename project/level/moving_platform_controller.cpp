/*
 * Drives a platform between two points with a pair of routines, one for each direction. Start
 * fixes both ends, checks the path and launches the forward routine. On reaching its end, a
 * routine flips the shared direction sign, asks TurnAllowed, starts the other routine and
 * finishes. A refused turn starts no successor, so the motion ends there.
 */
#include "project/level/moving_platform_controller.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

using engine::Vector3;

std::string MovingPlatformController::Validate(Vector3 offset, std::int32_t miveDistance) {
  // With _offset (0, 0.5, 0), a distance of 4 gives exactly 2 and is refused, while 5 gives 2.5
  // and passes.
  const float length = (offset * static_cast<float>(miveDistance)).magnitude();
  if (length <= 2.0f)
    return fmt::format(
        "moving platform path is {:.3g} units long (|_offset| x _miveDistance); it must be longer than 2, "
        "because each end is accepted within 1 unit and a shorter path would turn around without end",
        length);
  return {};
}

std::string MovingPlatformController::Validate() const { return Validate(_offset, _miveDistance); }

void MovingPlatformController::Start() {
  _startPos = transform()->position();
  _finalPos = transform()->position() + _offset * static_cast<float>(_miveDistance);
  if (std::string problem = Validate(); !problem.empty()) {
    engine::Log::Errorf("LEVEL: \"{}\": {}; the platform stays where it is", name(), problem);
    _stopped = true;
    return;
  }
  StartRoutine(MoveForward());
}

// Called at an end of the path, before the hand-over. The count restarts whenever the frame number
// changes, so turns in different frames never add up.
bool MovingPlatformController::TurnAllowed() {
  const std::int64_t frame = engine::Time::frameCount();
  if (frame != _turnFrame) {
    _turnFrame = frame;
    _turnsThisFrame = 0;
  }
  // One turn per frame is the normal case; a second one in the same frame means the ends are
  // closer than one step and the routines would chase each other forever.
  if (++_turnsThisFrame > 1) {
    engine::Log::Errorf("LEVEL: \"{}\": moving platform turned twice in one frame (path too short); it stops here",
                        name());
    _stopped = true;
    return false;
  }
  return true;
}

engine::Routine MovingPlatformController::MoveForward() {
  const Vector3 direction = _offset;
  for (;;) {
    // _offset is not normalised, so its length acts as a speed factor: length 2 with _speed 0.5
    // moves 1 unit per second.
    transform()->Translate(direction * ((engine::Time::deltaTime() * static_cast<float>(movingCoeff)) * _speed),
                           engine::Space::World);
    // A frame's step rarely lands exactly on the end, so anywhere within 1 unit counts as arrival.
    if (Vector3::Distance(transform()->position(), _finalPos) <= 1.0f) {
      // Flipped before the hand-over because MoveBackward multiplies its step by this sign.
      movingCoeff = -1;
      if (TurnAllowed()) StartRoutine(MoveBackward());
      co_return;
    }
    co_await engine::WaitForSeconds(0.01f);
  }
}

engine::Routine MovingPlatformController::MoveBackward() {
  for (;;) {
    // The sign is -1 here, so the same _offset leads back towards _startPos.
    transform()->Translate(_offset * ((engine::Time::deltaTime() * static_cast<float>(movingCoeff)) * _speed),
                           engine::Space::World);
    if (Vector3::Distance(transform()->position(), _startPos) <= 1.0f) {
      movingCoeff = 1;
      if (TurnAllowed()) StartRoutine(MoveForward());
      co_return;
    }
    co_await engine::WaitForSeconds(0.01f);
  }
}

ENGINE_REGISTER(MovingPlatformController, engine::Component)
    .Field("_startPos", &MovingPlatformController::_startPos)          // set on the first frame
    .Field("_offset", &MovingPlatformController::_offset)              // travel direction
    .Field("_finalPos", &MovingPlatformController::_finalPos)          // set on the first frame
    .Field("movingCoeff", &MovingPlatformController::movingCoeff)      // +1
    .Field("_miveDistance", &MovingPlatformController::_miveDistance)  // path in multiples of _offset
    .Field("_speed", &MovingPlatformController::_speed);               // speed factor
