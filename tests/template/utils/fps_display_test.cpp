/*
 * Runs the display for 200 steady frames, then checks the target frame rate, the label and the
 * single GUI text it draws.
 */
#include "template/utils/fps_display.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/gui.h"
#include "tests/support/engine_test.h"

namespace {

class FPSDisplayTest : public test_support::EngineTest {};

TEST_F(FPSDisplayTest, SettlesOnSixtyAndDrawsTwoPercentOfTheScreenHeight) {
  engine::InputFeed::SetScreenSize(1080, 1920);
  // Starts at 30, so the 60 checked below must have been set after this line.
  engine::Application::SetTargetFrameRate(30);
  auto* fps = engine::GameObject::Create("FPS")->AddComponent<FPSDisplay>();
  engine::Engine::RunFrames(200);  // headless: steady 1/60 s frames
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(fps->Label(), "16.7 ms (60 fps)");
  engine::Gui::RunDrawers();
  ASSERT_EQ(engine::Gui::commands().size(), 1u);
  const engine::GuiCommand& c = engine::Gui::commands()[0];
  EXPECT_EQ(c.text, "16.7 ms (60 fps)");
  // 2 % of 1920 is 38.4, which gives a whole font size of 38.
  EXPECT_EQ(c.style.fontSize, 38);
  EXPECT_FLOAT_EQ(c.rect.height, 38);
  EXPECT_FLOAT_EQ(c.rect.width, 1080);
  EXPECT_FLOAT_EQ(c.style.textColor.b, 0.5f);
  fps->gameObject()->SetActive(false);
  // A run starts from an empty command list, so the text of the earlier run does not linger.
  engine::Gui::RunDrawers();
  EXPECT_TRUE(engine::Gui::commands().empty());
  engine::InputFeed::SetScreenSize(540, 960);
}

}  // namespace
