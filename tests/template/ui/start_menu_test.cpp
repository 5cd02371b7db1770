// The start panel: shown on the second frame, the first release starts the level once.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "template/di/mono_di.h"
#include "template/ui/click_tutorial_ui.h"
#include "template/ui/start_menu.h"
#include "tests/support/level_run.h"

// The script taps twice, on frames 4 and 10, and both counters must still end at 1, so the second
// tap must start nothing.
TEST(StartMenu, OnlyTheFirstReleaseFiresBothSignalsThenTheMenuIsGone) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 4, "pointer": "tap"}, {"frame": 10, "pointer": "tap"}]})");
  ASSERT_TRUE(run.LoadLevel(1));
  int tutorial = 0, started = 0;
  auto bus = MonoDI::Instance()->signalBus();
  bus->Sub<ClickTutorialUi::ClickTutorialSignal>(&run, [&](ClickTutorialUi::ClickTutorialSignal s) {
    EXPECT_TRUE(s.IsActive);
    EXPECT_EQ(started, 0) << "the tutorial record comes first";
    ++tutorial;
  });
  bus->Sub<StartMenu::OnStartLevel>(&run, [&](StartMenu::OnStartLevel) { ++started; });
  auto* menu = engine::FindObjectOfType<StartMenu>();
  ASSERT_NE(menu, nullptr);
  // Stops before the tap on frame 4, so the panel is seen while it still waits for input. The next
  // 20 frames cover both taps.
  run.RunFrames(3);
  ASSERT_TRUE(menu->_view);
  EXPECT_TRUE(menu->_view->activeSelf()) << "shown from the second frame";
  run.RunFrames(20);
  EXPECT_EQ(tutorial, 1);
  EXPECT_EQ(started, 1);
  // The menu is switched off, not destroyed, so the pointer found earlier can still be read here.
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  EXPECT_FALSE(menu->_view->activeSelf());
}
