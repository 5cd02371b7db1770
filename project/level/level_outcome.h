#pragma once
// What is known of the level's end: whether it is decided, and why a loss was lost.

#include <string_view>

#include "template/di/injected_mono.h"
#include "template/ui/finish_level_handler.h"

/// Why a level was lost.
enum class LossCause {
  None,         ///< no loss (yet), or one that names no cause (a test screen's fake loss)
  Lava,         ///< the character fell into lava
  OutOfBounds,  ///< the character left through the level border
  Missed,       ///< no cannon caught the character before the flight limit ran out
};

/// One per level, on the system root. The level is decided once the finish platform is reached
/// (the win is fixed: the win view follows) or a loss is announced (the lose view appears); from
/// then on screen buttons that would leave or restart the level are locked (LockWhenDecided), so
/// that a tap during the win close-up cannot throw the win away. The R key is not affected.
///
/// The cause of a loss is recorded by whatever ends the flight (the contact rules for lava and the
/// border, the cannon manager's flight limit) before the loss is announced; the latest one counts,
/// since a later terminal event replaces the earlier one's announcement. The finish record on the
/// bus keeps its three fields; the lose view reads the cause from here.
class LevelOutcome : public InjectedMono {
 public:
  /// Fired on the scene's bus once, when the level becomes decided.
  struct Decided {
    bool IsWin = false;  ///< the finish was reached (true) or a loss was announced
  };

  /// Subscribes to the finish record: a loss announcement decides the level.
  void OnSyncStart() override;

  /// The finish was reached (or a loss announced): decides the level once and fires Decided.
  void Decide(bool isWin);
  bool decided() const { return _decided; }

  /// Records why the flight is being lost.
  void SetLossCause(LossCause cause) { _lossCause = cause; }
  LossCause lossCause() const { return _lossCause; }

  /// The lose view's line for a cause ("Fell into the lava", ...); empty for None.
  static std::string_view CauseText(LossCause cause);
  /// The cause's short name as logged ("lava", "out of bounds", "missed", "none").
  static std::string_view CauseName(LossCause cause);

 private:
  void OnFinishLevel(FinishLevelHandler::FinishSignal s);
  bool _decided = false;
  LossCause _lossCause = LossCause::None;
};
