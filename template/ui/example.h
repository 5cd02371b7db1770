#pragma once
// A status label that follows the level's phase, with two buttons' worth of fake outcomes.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"
#include "template/ui/finish_level_handler.h"
#include "template/ui/start_menu.h"

namespace engine {
class Text;
}

/// Shows "Game Loop" once the level starts and "Win" or "Lose" when it ends. OnWin and OnFail fire
/// a finish record like the real announcements (OnWin pays 20 through the finish screen); they are
/// meant for buttons on a test screen.
class Example : public InjectedMono {
 public:
  engine::Ref<engine::Text> _text;  ///< the status label

  /// Subscribes to the level start, then to the finish record.
  void OnSyncStart() override;
  /// Sets the label to "Game Loop".
  void OnStartLevel(StartMenu::OnStartLevel obj);
  /// Sets the label to "Win" or "Lose".
  void OnFinishLevel(FinishLevelHandler::FinishSignal obj);
  /// Fires a win record: 20 points, shown.
  void OnWin();
  /// Fires a loss record: 20 points, not shown.
  void OnFail();
};
