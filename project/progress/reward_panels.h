#pragma once
// The panels of the returning player's rewards, and the component that drives the services.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "project/progress/overlay_screen.h"

namespace engine {
class Text;
}
class MoneySystem;

/// A small panel: a title, a sum of money, one button. The daily reward and the offline bonus
/// each derive one.
class RewardPanel : public OverlayScreen {
 public:
  engine::Ref<MoneySystem> _money;  ///< the scene's wallet (In)
  /// The sum the panel shows.
  int Amount() const { return _amount; }
  /// The button: pays through the service and closes. Returns whether it paid.
  virtual bool Press() = 0;

 protected:
  bool Closable() const override { return false; }
  engine::Vector2 CardSize() const override { return engine::Vector2(820, 760); }
  void Build(engine::Transform& card) override;
  void Refresh() override;
  virtual int Offer() const = 0;
  virtual const char* Line() const = 0;
  virtual const char* ButtonText() const = 0;

 private:
  engine::Text* _amountText = nullptr;
  int _amount = 0;
};

/// "DAILY REWARD": what DailyRewardService::GetRewards(now) gives, claimed into the wallet.
class DailyPanel : public RewardPanel {
 public:
  bool Press() override;

 protected:
  std::string Title() const override { return "DAILY REWARD"; }
  int Offer() const override;
  const char* Line() const override { return "FOR COMING BACK"; }
  const char* ButtonText() const override { return "CLAIM"; }
};

/// "WELCOME BACK": the offline pot, moved into the wallet.
class OfflinePanel : public RewardPanel {
 public:
  bool Press() override;

 protected:
  std::string Title() const override { return "WELCOME BACK"; }
  int Offer() const override;
  const char* Line() const override { return "EARNED WHILE AWAY"; }
  const char* ButtonText() const override { return "COLLECT"; }
};

/// In the HUD of every level: runs the rewards' time service every frame (the absence check) and,
/// on the scene's second frame, opens the daily panel when a reward is offered, then the offline
/// panel when the pot holds money: at the first level of a run for any pot, later for a pot of at
/// least `_laterMinimum` (a short stall during play pays a little too; that waits for the next start).
class RewardsDriver : public engine::Component {
 public:
  engine::Ref<DailyPanel> _daily;
  engine::Ref<OfflinePanel> _offline;
  int _laterMinimum = 60;

  void Update() override;
  /// Forgets that a level was opened in this run (tests).
  static void ResetRun();

 private:
  int _frames = 0;
  bool _offlinePending = false;
};
