/*
 * Checks what the end of a level does: the reward is paid, the win or lose view appears, a haptic
 * pulse is given, and the buttons choose the next scene. The tests fire a finish record on the bus
 * or call the handler directly, then read the wallet, the stored preferences and the views. Scene
 * changes are read as a pending build index, so no frames need to run for them.
 */
#include "template/ui/finish_level_handler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/ui/ui_event.h"
#include "template/settings/haptic_handler.h"
#include "tests/template/ui/ui_test_scene.h"

namespace {

using ui_test::HudFixture;

// One finish record with the state expected after it. The handler starts with a balance of 30, so
// a case that pays nothing expects 30 again.
struct FinishCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  FinishLevelHandler::FinishSignal record;
  int balanceAfter;   // starting from 30
  bool winShown;
  bool loseShown;
  bool earnShown;     // on the view that was shown
  const char* earnText;
};
// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class FinishRules : public HudFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishRules, PaysAndShows) {
  const FinishCase& c = GetParam();
  engine::Prefs::SetInt("PlayerMoney", 30);
  ui_test::UseHudScenes(2);
  ui_test::Hud h = Open(1);
  ASSERT_NE(h.finish, nullptr);
  EXPECT_FALSE(h.win->_view->activeSelf()) << "both views start hidden";
  EXPECT_FALSE(h.lose->_view->activeSelf());

  int pulses = 0;
  // Pulse() gives access to a replaceable function. The copy is put back right after Fire because
  // the counting lambda refers to the local pulses, which is gone once the test returns.
  const auto savedPulse = HapticHandler::Pulse();
  HapticHandler::Pulse() = [&pulses](float, int) { return ++pulses, true; };
  Bus().Fire(c.record);
  HapticHandler::Pulse() = savedPulse;

  EXPECT_EQ(pulses, 1) << "every end of a level is felt once, won or lost";
  EXPECT_EQ(h.money->PlayerMoney(), c.balanceAfter);
  // The default of -1 tells a missing key apart from a stored balance.
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", -1), c.balanceAfter) << "paid at once, before any press";
  EXPECT_EQ(h.win->_view->activeSelf(), c.winShown);
  EXPECT_EQ(h.lose->_view->activeSelf(), c.loseShown);
  FinishView* shown = c.winShown ? h.win : h.lose;
  EXPECT_EQ(shown->_earn->activeSelf(), c.earnShown);
  EXPECT_EQ(shown->_earnText->GetText(), c.earnText) << "the number is written even when hidden";
}

// The written number and the payment are separate: -5 is written as "$-5" yet leaves the balance
// at 30, and 1500 is shortened to "$1,5K" while the full amount is paid, 30 + 1500 = 1530. The
// loss asks for its points to be shown and still hides them.
INSTANTIATE_TEST_SUITE_P(
    Records, FinishRules,
    ::testing::Values(FinishCase{"WinWith200Shown", {true, 200, true}, 230, true, false, true, "$200"},
                      FinishCase{"WinWith200NotShown", {true, 200, false}, 230, true, false, false, "$200"},
                      FinishCase{"WinWithOnePointPaysIt", {true, 1, true}, 31, true, false, true, "$1"},
                      FinishCase{"WinWithZeroPaysNothing", {true, 0, true}, 30, true, false, true, "$0"},
                      FinishCase{"WinWithNegativePaysNothing", {true, -5, true}, 30, true, false, true, "$-5"},
                      FinishCase{"LossNeverShowsTheReward", {false, 50, true}, 30, false, true, false, "$50"},
                      FinishCase{"LargeWinInShortForm", {true, 1500, true}, 1530, true, false, true, "$1,5K"}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST_F(HudFixture, ViewWithoutRewardLineIsShownWithoutIt) {
  ui_test::UseHudScenes(2, [](engine::Scene& s, engine::GameObject* canvas, FinishLevelHandler* finish) {
    finish->_success = ui_test::MakeView(s, "PlainWin", canvas, false);
  });
  ui_test::Hud h = Open(1);
  engine::LogCapture log;
  Bus().Fire(FinishLevelHandler::FinishSignal{true, 200, true});
  EXPECT_TRUE(h.finish->_success->_view->activeSelf());
  EXPECT_EQ(h.money->PlayerMoney(), 200);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
}

TEST_F(HudFixture, WinWithoutWalletStillShowsTheViewAndSaysWhy) {
  ui_test::UseHudScenes(2);
  ui_test::Hud h = Open(1);
  // The reference is cleared after the scene has opened, so the handler meets the missing wallet
  // when the record arrives. The stored balance then stays at 0.
  h.finish->_money.Reset();
  engine::LogCapture log;
  Bus().Fire(FinishLevelHandler::FinishSignal{true, 200, true});
  EXPECT_TRUE(h.win->_view->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no MoneySystem"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney", 0), 0);
}

TEST_F(HudFixture, PressNextAdvancesAndReplayReloadsTheSameLevel) {
  ui_test::UseHudScenes(3);
  ui_test::Hud h = Open(1);
  // No frame runs between the two presses, so level 1 stays open and the second request replaces
  // the first as the pending one.
  h.finish->OnPressReplay();
  EXPECT_EQ(engine::SceneManager::pendingBuildIndex(), 1);
  h.finish->OnPressNext();
  EXPECT_EQ(engine::SceneManager::pendingBuildIndex(), 2);
  EXPECT_EQ(engine::Prefs::GetInt("TotalFinishedScenes", 0), 2);
}

// Past the last level the next press opens a random level (any of them), not the last one again.
TEST_F(HudFixture, PressNextPastTheLastLevelOpensARandomLevel) {
  ui_test::UseHudScenes(3);
  ui_test::Hud h = Open(2);
  // With three scenes the levels are build indices 1 and 2, so 3 lies past the last one.
  engine::Prefs::SetInt("CurrentScene", 3);
  // A fixed seed makes the 40 draws repeatable. The set must then hold both levels and nothing
  // else.
  engine::Random::InitState(5);
  std::set<int> loaded;
  for (int i = 0; i < 40; ++i) {
    h.finish->OnPressNext();
    loaded.insert(engine::SceneManager::pendingBuildIndex());
  }
  EXPECT_EQ(loaded, (std::set<int>{1, 2}));
}

TEST_F(HudFixture, ViewButtonRunsTheWiredCallsInOrder) {
  ui_test::UseHudScenes(3);
  ui_test::Hud h = Open(1);
  engine::PersistentCall next;
  next.target = h.finish->gameObject();
  next.component = "FinishLevelHandler";
  next.method = "OnPressNext";
  engine::PersistentCall hide;
  // This call names no component because SetActive belongs to the game object itself.
  hide.target = h.win->_view;
  hide.method = "SetActive";
  hide.mode = engine::UiArgumentMode::Bool;
  hide.boolArgument = false;
  h.win->_onPress.calls = {next, hide};
  // Show makes the view active first, so finding it inactive at the end proves that the second
  // wired call ran after the first.
  h.win->Show(true, 200);
  h.win->OnCollect();
  EXPECT_EQ(engine::SceneManager::pendingBuildIndex(), 2);
  EXPECT_FALSE(h.win->_view->activeSelf());
}

}  // namespace
