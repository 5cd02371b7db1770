#include "template/ui/finish_level_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_event.h"
#include "template/levels/scene_progression.h"
#include "template/monetization/money_system.h"
#include "template/settings/haptic_handler.h"
#include "template/ui/finish_view.h"

void FinishLevelHandler::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&FinishLevelHandler::OnFinishLevel>(this);
}

void FinishLevelHandler::OnFinishLevel(FinishSignal obj) {
  // The end of a level is the moment the player should feel; nothing happens with haptics off.
  HapticHandler::SmallHaptic();
  if (obj.IsWin) {
    if (obj.AmountOfPoints >= 1) {
      // A scene without a wallet is a content error; the view is still shown so play can go on.
      if (_money) {
        _money->Add(obj.AmountOfPoints);
      } else {
        engine::Log::Errorf("UI: [{}] FinishLevelHandler has no MoneySystem on the system root; the reward of {} "
                            "was not paid",
                            gameObject()->name(), obj.AmountOfPoints);
      }
    }
    engine::Log::Info("UI: the win view appears");
    if (_success) _success->Show(obj.ShowPoints, obj.AmountOfPoints);
  } else {
    engine::Log::Info("UI: the loss view appears");
    if (_fail) _fail->Show(false, obj.AmountOfPoints);
  }
}

void FinishLevelHandler::OnPressNext() {
  if (_sceneProgression) _sceneProgression->LoadNextScene(true);
}

void FinishLevelHandler::OnPressReplay() {
  if (_sceneProgression) _sceneProgression->ReloadScene();
}

ENGINE_REGISTER(FinishLevelHandler, InjectedMono)
    .Field("_money", &FinishLevelHandler::_money, engine::In)  // the scene's wallet
    .Field("_success", &FinishLevelHandler::_success)          // win view
    .Field("_fail", &FinishLevelHandler::_fail);               // lose view
ENGINE_UI_OPERATIONS(FinishLevelHandler)
    .Op("OnPressNext", &FinishLevelHandler::OnPressNext)
    .Op("OnPressReplay", &FinishLevelHandler::OnPressReplay);
