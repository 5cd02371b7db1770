/*
 * Checks when registered overlay drawers run and what they leave in the command list. Each drawer
 * is tied to an owner component, and RunDrawers calls it only while that owner is alive, enabled
 * and on an active object. The commands it issues can then be read back, so no drawing context is
 * needed.
 */
#include "engine/ui/gui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class GuiTest : public test_support::EngineTest {};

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
  // Each run starts from an empty list, so the label of the earlier run is gone too.
  Gui::RunDrawers();
  EXPECT_TRUE(Gui::commands().empty());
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
  // Throws on both runs; the drawer registered after it must still be reached each time, which
  // gives b = 2.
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
  // Resetting the engine must clear Gui's static state as well, or the old lambda would run beside
  // the new one.
  Engine::Reset();
  EXPECT_TRUE(Gui::commands().empty());
  auto* next = GameObject::Create("Fps")->AddComponent<Overlay>();
  Gui::AddDrawer(*next, [] {});
  Gui::RunDrawers();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace engine
