#pragma once
// The defence bot: an input source that plays a defence field as a competent player would, through
// the same pointer input a person uses. It keeps the player's tank where the field put it, turns
// the turret towards the enemy nearest the base (leading a walker by the shell's flight time) and
// fires when the barrels' line of damage is clear of every friendly "Castle" (the base and the
// towers take the player's shells too). It reads the field's state to choose, and never calls the
// game's methods.
//
// Log line when the field ends (machine-readable key=value pairs):
//   AUTOPLAY: defence field="Field 1" outcome=won time=61.4s base=230 kills=9 shots=41 score=4240
//             stars=3 wall=0.512s

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/input_source.h"
#include "engine/core/math.h"

namespace autoplay {

struct DefenceBotOptions {
  bool idle = false;         ///< give no input at all: the field's outcome without a player
  int aimFrames = 18;        ///< frames between shots (about three a second, as a quick person taps)
  int frameLimit = 60 * 600;  ///< a field not decided after 10 minutes counts as lost
};

class DefenceBot : public engine::IInputSource {
 public:
  explicit DefenceBot(DefenceBotOptions options = {});

  void Apply(std::int64_t frame) override;

  bool finished() const { return finished_; }
  /// True when the field was lost (or never decided).
  bool failed() const { return failed_; }
  int shots() const { return shots_; }
  /// The process exit code: 1 when the field was lost or not decided, else 0.
  int Finish() const;

  /// Where to aim at a target moving with `velocity` for a shell fired from `muzzle` at `speed`
  /// units per second (first-order lead on the ground plane).
  static engine::Vector3 Lead(engine::Vector3 muzzle, engine::Vector3 target, engine::Vector3 velocity, float speed);

 private:
  void End(std::int64_t frame, bool won);

  DefenceBotOptions options_;
  bool finished_ = false;
  bool failed_ = false;
  std::int64_t firstFrame_ = -1;
  std::int64_t quitAt_ = -1;
  std::int64_t aimSince_ = -1;  // frame the pointer reached the current aim
  std::int64_t releaseAt_ = -1;
  std::int64_t targetId_ = -1;
  engine::Vector3 lastTargetPos_;
  int shots_ = 0;
  std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace autoplay
