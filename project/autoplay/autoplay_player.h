#pragma once
// The autoplay player: an input source that plays the levels as a person would, through the same
// pointer input as a player. It taps the start panel, aims each cannon by pressing, dragging and
// releasing (the direction and release moment from the shot planner), and presses the win view's
// NEXT (or the lose view's replay). It reads the game's state to know when to act, and never calls
// the game's methods.
//
// Log lines (one per shot, one per level, one summary), machine-readable key=value pairs:
//   AUTOPLAY: shot level=2 n=1 from="Cannon A" to="Cannon B" angle=63.5 delay=10 margin=0.1236
//             reaching=89/720 window=21 outcome=caught
//   AUTOPLAY: level level=2 outcome=won shots=3 coins=4 time=12.40s wall=0.412s
//   AUTOPLAY: summary levels=3 won=3 lost=0 shots=9 time=41.20s wall=1.234s speed=33.4x

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_source.h"
#include "engine/core/math.h"
#include "project/autoplay/shot_planner.h"

namespace autoplay {

struct PlayerOptions {
  int firstLevel = 1;      ///< build index of the first level to play (earlier scenes are waited through)
  int lastLevel = -1;      ///< stop after winning this build index (-1: the last of the build list)
  bool stopOnLoss = true;  ///< a lost level ends the run (else the player replays it)
  PlanOptions plan;
};

struct LevelResult {
  int level = 0;
  int shots = 0;
  bool won = false;
  int coins = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::vector<double> margins;  ///< per shot
};

class Player : public engine::IInputSource {
 public:
  explicit Player(PlayerOptions options);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void Apply(std::int64_t frame) override;

  /// True once the run is over (the last level won, or a level lost with stopOnLoss).
  bool finished() const { return finished_; }
  /// True when a level was lost (or could not be played).
  bool failed() const { return failed_; }
  const std::vector<LevelResult>& results() const { return results_; }
  /// Logs the summary line; returns the process exit code: 1 when a level was lost, or, with
  /// `mustFinish`, when the run ended before its last win (or won nothing); else 0.
  int Finish(bool mustFinish);

 private:
  enum class Phase { Idle, Start, Aim, Flying, Won, Lost };
  struct Action {
    std::int64_t frame;
    enum Kind { Down, Move, Up } kind;
    float x, y;
    double notBefore = 0;  // game time (Time::time) the action also waits for: a timed release
  };
  void BeginLevel(std::int64_t frame, int level);
  void EndLevel(bool won);
  void Tap(std::int64_t frame, engine::Vector2 at);
  bool TapButton(std::int64_t frame, const char* method, bool viewOnly = false);
  bool ScheduleShot(std::int64_t frame);
  void ResolveShot(const std::string& outcome);
  void Stop();

  PlayerOptions options_;
  std::vector<Action> actions_;
  Phase phase_ = Phase::Idle;
  std::int64_t levelKey_ = -1;  // instance id of the level's cannon manager (a reload makes a new one)
  int level_ = 0;
  std::int64_t levelStartFrame_ = 0;
  std::int64_t waitUntil_ = 0;
  std::chrono::steady_clock::time_point levelWallStart_;
  std::chrono::steady_clock::time_point runWallStart_;
  int coinsAtStart_ = 0;
  std::vector<std::string> visited_;
  int blindShots_ = 0;  // shots of this level fired without a plan (plain autoplay tries a few)
  LevelResult current_;
  std::vector<LevelResult> results_;
  // The shot in flight.
  std::string shotFrom_;
  ShotPlan shotPlan_;
  std::int64_t releaseFrame_ = 0;
  // Camera stillness before aiming.
  engine::Vector3 lastCamera_;
  int stillFrames_ = 0;
  bool finished_ = false;
  bool failed_ = false;
  // The last level is won: its NEXT records it, and the run ends at the load that press starts,
  // before the loaded level's first frame.
  int stopAtLoadListener_ = -1;
  std::int64_t lastWinFrame_ = 0;
};

}  // namespace autoplay
