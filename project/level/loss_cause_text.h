#pragma once
// The lose view's line that says why the level was lost.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"
#include "template/ui/finish_level_handler.h"

namespace engine {
class Text;
}
class LevelOutcome;

/// On the lose view's message label: when a loss is announced, the label names its cause
/// (LevelOutcome::CauseText: lava, out of bounds, missed). A loss without a recorded cause keeps
/// the label's scene text.
class LossCauseText : public InjectedMono {
 public:
  engine::Ref<LevelOutcome> _outcome;  ///< the level's outcome (In)
  engine::Ref<engine::Text> _text;     ///< the label on this object (Get)

  void OnSyncStart() override;

 private:
  void OnFinishLevel(FinishLevelHandler::FinishSignal s);
};
