#pragma once
// A level-like test scene for the screen components: a system root with the container, the level
// progression, analytics and the wallet; a screen canvas with an event system; the finish screen
// with its win and lose views. Built through the build list so it loads like a content file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/analytics/analytics_handler.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"
#include "template/monetization/money_system.h"
#include "template/ui/finish_level_handler.h"
#include "template/ui/finish_view.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace ui_test {

using test_support::MakeObject;

/// What the scene holds, found after load.
struct Hud {
  MoneySystem* money = nullptr;
  FinishLevelHandler* finish = nullptr;
  FinishView* win = nullptr;
  FinishView* lose = nullptr;
  engine::GameObject* canvas = nullptr;
};

/// The screen canvas of the scene (covers the whole 540 x 960 screen).
inline engine::GameObject* MakeCanvas(engine::Scene& s) {
  engine::GameObject* c = MakeObject(s, "Canvas");
  c->AddComponent<engine::RectTransform>();
  c->AddComponent<engine::Canvas>();
  MakeObject(s, "EventSystem")->AddComponent<engine::EventSystem>();
  return c;
}

/// A UI box under `parent` placed by its bottom-left corner (pixels, bottom-left origin).
inline engine::RectTransform* MakeBox(engine::Scene& s, const char* name, engine::GameObject* parent,
                                      engine::Rect r) {
  engine::GameObject* o = MakeObject(s, name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0, 0);
  rt->anchoredPosition = engine::Vector2(r.x, r.y);
  rt->sizeDelta = engine::Vector2(r.width, r.height);
  return rt;
}

inline FinishView* MakeView(engine::Scene& s, const char* name, engine::GameObject* canvas, bool withEarn) {
  engine::GameObject* holder = MakeObject(s, name, canvas);
  holder->AddComponent<engine::RectTransform>();
  auto* view = holder->AddComponent<FinishView>();
  engine::GameObject* panel = MakeBox(s, (std::string(name) + "Panel").c_str(), holder, {0, 0, 540, 960})->gameObject();
  view->_view = panel;
  if (withEarn) {
    engine::GameObject* earn = MakeBox(s, (std::string(name) + "Earn").c_str(), panel, {100, 400, 340, 80})->gameObject();
    view->_earn = earn;
    view->_earnText = earn->AddComponent<engine::Text>();
    view->_earnText->SetText("scene text");
  }
  return view;
}

/// Makes a build of `count` such scenes; `extra` adds more to each.
inline void UseHudScenes(int count, std::function<void(engine::Scene&, engine::GameObject* canvas, FinishLevelHandler* finish)> extra = {}) {
  std::vector<test_support::SceneBuilder> builders;
  for (int i = 0; i < count; ++i) {
    builders.push_back([extra](engine::Scene& s) {
      engine::GameObject* root = MakeObject(s, "System");
      root->AddComponent<MonoDI>();
      root->AddComponent<SceneProgression>();
      root->AddComponent<AnalyticsHandler>();
      root->AddComponent<MoneySystem>();
      engine::GameObject* canvas = MakeCanvas(s);
      auto* finish = MakeObject(s, "Finish", canvas)->AddComponent<FinishLevelHandler>();
      finish->_success = MakeView(s, "Win", canvas, true);
      finish->_fail = MakeView(s, "Lose", canvas, true);
      if (extra) extra(s, canvas, finish);
    });
  }
  test_support::UseScenes(std::move(builders));
}

/// Resets the engine and the store around each test.
class HudFixture : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::InputFeed::SetScreenSize(540, 960);
  }

  /// Opens build index `index` and runs its first frame (the start calls).
  Hud Open(int index) {
    EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate(index));
    engine::Engine::RunFrame();
    Hud h;
    h.money = engine::FindObjectOfType<MoneySystem>();
    h.finish = engine::FindObjectOfType<FinishLevelHandler>();
    if (h.finish) {
      h.win = h.finish->_success.get();
      h.lose = h.finish->_fail.get();
    }
    h.canvas = engine::GameObject::Find("Canvas");
    return h;
  }

  static SignalBus& Bus() { return *MonoDI::Instance()->signalBus(); }

  /// One frame with the pointer at (x, y) and button 0 going down and/or up.
  static void Frame(float x, float y, bool down, bool up) { test_support::PointerFrame(x, y, down, up); }
  static void Click(float x, float y) { test_support::Click(x, y); }

  test_support::ScopedDataDirectory dataDir;  // an empty store per test
};

}  // namespace ui_test
