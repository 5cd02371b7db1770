// Every list of callbacks the engine keeps (frame hooks, scene listeners, moved-object listeners,
// overlay drawers, screen-event listeners, button press listeners) follows the one rule of CallbackList: a callback removed
// by an earlier one in the same pass does not run, one added during a pass waits for the next, and
// a throwing one is logged while the pass goes on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_event.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class DrawerOwner : public Component {};

/// One of the engine's callback lists, driven through its own public calls.
struct ListUser {
  const char* name;
  /// Adds a callback; returns its id.
  std::function<int(std::function<void()>)> add;
  std::function<void(int)> remove;
  /// Runs one pass of the list.
  std::function<void()> pass;
};
void PrintTo(const ListUser& u, std::ostream* os) { *os << u.name; }

// State the cases share while one test runs.
struct Stage {
  GameObject* owner = nullptr;  // owns drawers; moved between scenes
  Scene* other = nullptr;
  UiEvent event;
  Button* button = nullptr;
  std::vector<int> pressListeners;  // process-wide: removed after each test
};
Stage& St() {
  static Stage s;
  return s;
}

std::vector<ListUser> Users() {
  return {
      {"FrameStartHooks", [](auto fn) { return Engine::AddFrameStartHook(fn); }, Engine::RemoveHook,
       [] { Engine::RunFrame(); }},
      {"FixedStepHooks", [](auto fn) { return Engine::AddFixedStepHook([fn](float) { fn(); }); }, Engine::RemoveHook,
       [] {
         // one frame of 0.02 s scaled time holds exactly one fixed step
         Engine::SetHeadlessFrameTime(0.02);
         Engine::RunFrame();
       }},
      {"DrawHooks", [](auto fn) { return Engine::AddDrawHook(fn); }, Engine::RemoveHook, [] { Engine::RunFrame(); }},
      {"EndOfFrameHooks", [](auto fn) { return Engine::AddEndOfFrameHook(fn); }, Engine::RemoveHook,
       [] { Engine::RunFrame(); }},
      {"SceneUnloadedListeners",
       [](auto fn) { return SceneManager::AddSceneUnloadedListener([fn](Scene&) { fn(); }); },
       SceneManager::RemoveListener, [] { SceneManager::UnloadScene(SceneManager::CreateScene("Passing")); }},
      {"ObjectMovedListeners",
       [](auto fn) { return SceneManager::AddObjectMovedListener([fn](GameObject&) { fn(); }); },
       SceneManager::RemoveListener,
       [] {
         Scene* to = St().owner->scene() == St().other ? SceneManager::GetActiveScene() : St().other;
         SceneManager::MoveGameObjectToScene(St().owner, to);
       }},
      {"OverlayDrawers", [](auto fn) { return Gui::AddDrawer(*St().owner->GetComponent<DrawerOwner>(), fn); },
       Gui::RemoveDrawer, [] { Gui::RunDrawers(); }},
      {"ScreenEventListeners", [](auto fn) { return St().event.AddListener(fn); },
       [](int id) { St().event.RemoveListener(id); }, [] { St().event.Invoke("Play"); }},
      {"ButtonPressListeners",
       [](auto fn) {
         const int id = Button::AddPressListener([fn](Button&) { fn(); });
         St().pressListeners.push_back(id);
         return id;
       },
       Button::RemovePressListener, [] { St().button->Press(); }},
  };
}

class CallbackUsers : public test_support::EngineTestWithParam<ListUser> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    St().owner = GameObject::Create("Owner");
    St().owner->AddComponent<DrawerOwner>();
    St().other = SceneManager::CreateScene("Other");
    St().event.RemoveAllListeners();
    St().button = GameObject::Create("Play")->AddComponent<Button>();
  }
  void TearDown() override {
    St().event.RemoveAllListeners();
    for (int id : St().pressListeners) Button::RemovePressListener(id);
    St().pressListeners.clear();
    EngineTest::TearDown();
  }
};

TEST_P(CallbackUsers, FollowTheOneRuleForChangesAndFailuresDuringAPass) {
  const ListUser& u = GetParam();
  LogCapture log;
  std::vector<std::string> calls;
  int second = 0;
  const int first = u.add([&] {
    calls.push_back("first");
    if (second != 0) u.remove(second);
    second = 0;
  });
  u.add([] { throw std::runtime_error("boom"); });
  second = u.add([&] { calls.push_back("second"); });
  u.add([&] {
    calls.push_back("third");
    if (calls.size() == 2) u.add([&] { calls.push_back("late"); });
  });
  u.pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "failed in"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, ": boom"), 1);
  calls.clear();
  u.remove(first);
  u.pass();
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
  EXPECT_EQ(log.Count(LogLevel::Error, ": boom"), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryList, CallbackUsers, ::testing::ValuesIn(Users()),
                         [](const ::testing::TestParamInfo<ListUser>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
