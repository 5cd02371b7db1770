/*
 * Builds the reward cards and pays them out through progress::ReturnRewards. RewardPanel lays out
 * the card and shows whatever the derived panel's Offer() reports, while Press() asks the service
 * to pay the wallet and then closes the panel. RewardsDriver advances the service and decides, on
 * its second counted frame, which panels to open. A flag shared by all drivers tells the first
 * level of a run from later ones, and an engine reset clears it.
 */
#include "project/progress/reward_panels.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "project/progress/return_rewards.h"
#include "project/progress/ui_build.h"
#include "template/monetization/money_system.h"

namespace ub = progress::ui_build;
using engine::Color;

namespace {

bool levelOpenedThisRun = false;

// An engine reset ends the run as far as the rewards go: the store writes what is pending while
// its folder is still there, and the next level counts as the first of a run.
[[maybe_unused]] const int resetHook = engine::Engine::AddResetHook([] {
  // The variable exists so that the hook is registered during static initialisation; nothing reads
  // its value.
  progress::ReturnRewards::Shutdown();
  levelOpenedThisRun = false;
});

}  // namespace

void RewardPanel::Build(engine::Transform& card) {
  ub::Label(*ub::Rect(card, "Line", {0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-60, 80}), Line(), 46,
            Color(0.75f, 0.78f, 0.9f, 1));
  engine::GameObject* coin = ub::Rect(card, "Cash", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-190, 20}, {120, 120});
  ub::Shape(*coin, Color(0.2f, 0.75f, 0.35f, 1), 60);
  ub::Label(*ub::Fill(*coin->transform(), "Sign"), "$", 80, Color(1, 1, 1, 1));
  // Created empty because the sum is not known here; Refresh() fills it in.
  _amountText = ub::Label(*ub::Rect(card, "Amount", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-110, 20}, {400, 150}), "",
                          110, Color(0.45f, 0.95f, 0.5f, 1), engine::TextAnchor::MiddleLeft);
  engine::GameObject* button = ub::Rect(card, "Button", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {520, 150});
  ub::ButtonOn(*button, Color(0.2f, 0.7f, 0.35f, 1), 75, [this] { Press(); });
  ub::Label(*ub::Fill(*button->transform(), "Label"), ButtonText(), 64, Color(1, 1, 1, 1));
}

// The stored amount is for display and Amount(); Press() does not use it, and the service works
// out the payment again when pressed.
void RewardPanel::Refresh() {
  _amount = Offer();
  if (_amountText) _amountText->SetText(fmt::format("{}", _amount));
}

int DailyPanel::Offer() const {
  progress::ReturnRewards* r = progress::ReturnRewards::Get();
  return r ? r->DailyOffer() : 0;
}

bool DailyPanel::Press() {
  progress::ReturnRewards* r = progress::ReturnRewards::Get();
  const bool paid = r && _money && r->ClaimDaily(*_money);
  // Closes whether or not anything was paid: Closable() is false, so a missing service or wallet
  // must not leave the panel up.
  Close();
  return paid;
}

int OfflinePanel::Offer() const {
  progress::ReturnRewards* r = progress::ReturnRewards::Get();
  return r ? r->Pot() : 0;
}

bool OfflinePanel::Press() {
  progress::ReturnRewards* r = progress::ReturnRewards::Get();
  const bool paid = r && _money && r->CollectPot(*_money);
  Close();
  return paid;
}

void RewardsDriver::Update() {
  progress::ReturnRewards* rewards = progress::ReturnRewards::Get();
  // Returning before the counter means the opening step waits for the service: frames without it
  // are not counted.
  if (!rewards) return;
  // Runs before the pot is read below, so the service has had two updates when the panels are
  // decided.
  rewards->Update(engine::Time::unscaledDeltaTime());
  ++_frames;
  if (_frames == 2) {
    const bool first = !levelOpenedThisRun;
    levelOpenedThisRun = true;
    if (_daily && rewards->DailyOffer() > 0) _daily->Open();
    const int pot = rewards->Pot();
    // With the default minimum of 60, a pot of 12 opens the panel at the first level of a run but
    // not at a later one; a pot of 60 opens it at both.
    _offlinePending = _offline && pot > 0 && (first || pot >= _laterMinimum);
  }
  // The offline panel waits for the daily one to close.
  if (_offlinePending && !(_daily && _daily->isOpen())) {
    // Cleared before opening, so the panel opens once per scene.
    _offlinePending = false;
    _offline->Open();
  }
}

void RewardsDriver::ResetRun() { levelOpenedThisRun = false; }

ENGINE_REGISTER(RewardPanel, OverlayScreen)
    .Field("_money", &RewardPanel::_money, engine::In);  // the scene's wallet
ENGINE_REGISTER(DailyPanel, RewardPanel);
ENGINE_REGISTER(OfflinePanel, RewardPanel);
ENGINE_REGISTER(RewardsDriver, engine::Component)
    .Field("_daily", &RewardsDriver::_daily)
    .Field("_offline", &RewardsDriver::_offline)
    .Field("_laterMinimum", &RewardsDriver::_laterMinimum);
