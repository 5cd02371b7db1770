/*
 * Turns the finish signal or a direct Decide call into one lasting verdict. The first call counts:
 * it sets the flag, logs and fires Decided on the bus, and later calls return at once. A loss
 * cause must be set before that to appear in the log line.
 */
#include "project/level/level_outcome.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

void LevelOutcome::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&LevelOutcome::OnFinishLevel>(this);
}

void LevelOutcome::OnFinishLevel(FinishLevelHandler::FinishSignal s) { Decide(s.IsWin); }

void LevelOutcome::Decide(bool isWin) {
  if (_decided) return;
  // Set before firing, so a subscriber that calls Decide again returns at once.
  _decided = true;
  if (isWin)
    engine::Log::Info("GAME: the level is decided: won");
  else
    engine::Log::Infof("GAME: the level is decided: lost ({})", CauseName(_lossCause));
  if (_signalBus) _signalBus->Fire(Decided{isWin});
}

std::string_view LevelOutcome::CauseText(LossCause cause) {
  switch (cause) {
    case LossCause::Lava: return "Fell into the lava";
    case LossCause::OutOfBounds: return "Flew out of bounds";
    case LossCause::Missed: return "Missed the cannon";
    case LossCause::None: break;
  }
  return {};
}

std::string_view LevelOutcome::CauseName(LossCause cause) {
  switch (cause) {
    case LossCause::Lava: return "lava";
    case LossCause::OutOfBounds: return "out of bounds";
    case LossCause::Missed: return "missed";
    case LossCause::None: break;
  }
  return "none";
}

ENGINE_REGISTER(LevelOutcome, InjectedMono);
