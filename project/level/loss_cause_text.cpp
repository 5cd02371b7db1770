/*
 * Waits for the signal that ends the level and, on a loss, puts the line for the recorded cause on
 * the label. The cause is read at that moment, so it must be recorded before the signal fires.
 */
#include "project/level/loss_cause_text.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "project/level/level_outcome.h"

void LossCauseText::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&LossCauseText::OnFinishLevel>(this);
}

void LossCauseText::OnFinishLevel(FinishLevelHandler::FinishSignal s) {
  if (s.IsWin || !_outcome || !_text) return;
  const std::string_view line = LevelOutcome::CauseText(_outcome->lossCause());
  if (!line.empty()) _text->SetText(std::string(line));
}

ENGINE_REGISTER(LossCauseText, InjectedMono)
    .Field("_outcome", &LossCauseText::_outcome, engine::In)  // the level's outcome
    .Field("_text", &LossCauseText::_text, engine::Get);      // the message label
