/*
 * Checks the immediate-mode overlay: drawers registered against an owning component run in a pass
 * and leave draw commands in a shared, static list that the tests inspect. Most tests run the pass
 * directly; the last draws whole frames, because the save-failure notice is added there after the
 * drawers' output. Since drawers, commands and save state are static, they have to be reset
 * between uses.
 */
#include "engine/ui/gui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/save_health.h"
#include "engine/core/scene.h"
#include "engine/ui/frame_drawer.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class GuiTest : public test_support::EngineTest {};

// Has no behaviour; a drawer needs an owning component whose state decides whether it runs.
class Overlay : public Component {};

TEST_F(GuiTest, DrawersRunWhileTheirOwnerIsActiveAndEnabled) {
  GameObject* o = GameObject::Create("Fps");
  auto* owner = o->AddComponent<Overlay>();
  int runs = 0;
  Gui::AddDrawer(*owner, [&] {
    ++runs;
    GuiStyle style;
    style.fontSize = 38;
    Gui::Label(Rect(0, 0, 1080, 38), "16.7 ms (60 fps)", style);
  });
  Gui::RunDrawers();
  ASSERT_EQ(Gui::commands().size(), 1u);
  EXPECT_EQ(Gui::commands()[0].text, "16.7 ms (60 fps)");
  EXPECT_EQ(Gui::commands()[0].style.fontSize, 38);
  owner->SetEnabled(false);
  Gui::RunDrawers();
  // The list is empty although nothing cleared it here: each pass starts afresh and drops the
  // previous commands.
  EXPECT_TRUE(Gui::commands().empty());
  // Enabled again first, so that the inactive object is the only reason left for the drawer not to
  // run.
  owner->SetEnabled(true);
  o->SetActive(false);
  Gui::RunDrawers();
  EXPECT_EQ(runs, 1);
}

TEST_F(GuiTest, DestroyedOwnersDrawerIsDropped) {
  GameObject* o = GameObject::Create("Fps");
  auto* owner = o->AddComponent<Overlay>();
  int runs = 0;
  Gui::AddDrawer(*owner, [&] { ++runs; });
  DestroyImmediate(o);
  Gui::RunDrawers();
  EXPECT_EQ(runs, 0);
}

TEST_F(GuiTest, RemovedDrawerStopsAndAFailingDrawerDoesNotStopOthers) {
  auto* owner = GameObject::Create("A")->AddComponent<Overlay>();
  int a = 0, b = 0;
  const int idA = Gui::AddDrawer(*owner, [&] { ++a; });
  // Registered between the two counting drawers, so b can only rise if the pass goes on after the
  // exception.
  Gui::AddDrawer(*owner, [&] { throw std::runtime_error("bad"); });
  Gui::AddDrawer(*owner, [&] { ++b; });
  Gui::RunDrawers();
  Gui::RemoveDrawer(idA);
  Gui::RunDrawers();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(GuiTest, ResetForgetsTheDrawersAndCommands) {
  auto* owner = GameObject::Create("Fps")->AddComponent<Overlay>();
  int runs = 0;
  Gui::AddDrawer(*owner, [&] { ++runs; });
  Gui::Box(Rect(0, 0, 1, 1), Color(1, 1, 1));
  Engine::Reset();
  EXPECT_TRUE(Gui::commands().empty());
  auto* next = GameObject::Create("Fps")->AddComponent<Overlay>();
  Gui::AddDrawer(*next, [] {});
  // The pass runs with a new drawer registered, so runs staying at 0 shows that the old one is
  // gone.
  Gui::RunDrawers();
  EXPECT_EQ(runs, 0);
}

// A failing save shows one notice along the bottom of the screen, over every drawer's output, in
// every frame until a save of the file succeeds; two failing files still make one notice.
TEST_F(GuiTest, FailingSaveShowsOneNoticeAtTheBottomUntilASaveSucceeds) {
  // Save failures are kept in static state, so one left from elsewhere would break the first check
  // for no notice.
  SaveHealth::Reset();
  auto* owner = GameObject::Create("Hud")->AddComponent<Overlay>();
  Gui::AddDrawer(*owner, [] { Gui::Label(Rect(0, 0, 100, 20), "LEVEL 3"); });
  // Returns copies of the matching commands, which stay valid when the next frame rebuilds the
  // list.
  auto notices = [] {
    std::vector<GuiCommand> found;
    for (const GuiCommand& c : Gui::commands())
      if (c.text.find("Progress is not being saved") != std::string::npos) found.push_back(c);
    return found;
  };
  FrameDrawer::DrawFrame();
  EXPECT_TRUE(notices().empty());
  SaveHealth::Failed("/data/prefs.json", "cannot write the temporary file: No space left on device");
  SaveHealth::Failed("/data/other.bin", "cannot write the temporary file: No space left on device");
  // Several frames show that the notice is added again each time and does not pile up.
  for (int frame = 0; frame < 3; ++frame) {
    FrameDrawer::DrawFrame();
    const auto found = notices();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].text.find("No space left on device"), std::string::npos) << found[0].text;
    // y grows downwards here, so the lower half of the screen has the larger values.
    EXPECT_GT(found[0].rect.y, Screen::height() / 2.0f);                 // at the bottom
    EXPECT_LE(found[0].rect.y + found[0].rect.height, Screen::height());  // on screen
    EXPECT_EQ(Gui::commands().front().text, "LEVEL 3");                  // drawn after the game's own
  }
  // other.bin is still failing, so the notice must stay until that file is saved too.
  SaveHealth::Succeeded("/data/prefs.json");
  FrameDrawer::DrawFrame();
  EXPECT_EQ(notices().size(), 1u);
  SaveHealth::Succeeded("/data/other.bin");
  FrameDrawer::DrawFrame();
  EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace engine
