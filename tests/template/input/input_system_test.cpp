/*
 * Checks InputSystem against input scripted by frame number: the restart key, the pointer's edges
 * and the held keys. The fixture builds three equal scenes, so a reload always has a level to
 * open. A test first installs its script, then loads a scene and runs frames, during which the
 * platform feeds the events. InputNormalized is tested without a scene, by feeding the pointer
 * position directly.
 */
#include "template/input/input_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "template/analytics/analytics_handler.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

using test_support::MakeObject;

class InputSystemTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    auto level = [](engine::Scene& s) {
      engine::GameObject* root = MakeObject(s, "System");
      root->AddComponent<MonoDI>();
      root->AddComponent<SceneProgression>();
      root->AddComponent<AnalyticsHandler>();
      root->AddComponent<InputSystem>();
    };
    test_support::UseScenes({level, level, level});
  }
  void TearDown() override {
    // The listener refers to locals of the test body, which are gone by now, so it must be removed
    // before anything can load another scene.
    engine::SceneManager::RemoveListener(listener);
    test_support::EngineTest::TearDown();
  }

  // Drives the frames from a scripted timeline.
  void Script(const char* json) {
    platform = std::make_unique<engine::HeadlessPlatform>();
    platform->SetInputSource(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Parse(json, "test.json")));
    // The engine gets a plain pointer, so the fixture has to own the platform for as long as
    // frames run.
    engine::Engine::SetPlatform(platform.get());
  }

  test_support::ScopedDataDirectory dir;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  // Stays -1 in tests that add no listener.
  int listener = -1;
};

TEST_F(InputSystemTest, HoldingRReloadsTheLevelEveryFrameWhileHeld) {
  // The end of a frame range is not included: [3, 6] holds the key in frames 3, 4 and 5.
  Script(R"({"events": [{"key": "R", "action": "hold", "frames": [3, 6]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(2));
  std::vector<std::int64_t> loadFrames;
  // Added after the first load, so only the reloads are recorded.
  listener = engine::SceneManager::AddSceneLoadedListener([&](engine::Scene& s) {
    EXPECT_EQ(s.buildIndex(), 2);
    loadFrames.push_back(engine::Time::frameCount());
  });
  // Makes the stored level agree with the open one, so each reload should open index 2.
  engine::Prefs::SetInt("CurrentScene", 2);
  engine::Engine::RunFrames(10);
  // Each reload replaces the scene and its InputSystem, yet the key still counts as held in the
  // new one, which reloads again in the next frame.
  EXPECT_EQ(loadFrames, (std::vector<std::int64_t>{3, 4, 5})) << "R is held in frames 3, 4 and 5";
}

TEST_F(InputSystemTest, PointerEdgesAreTrueInOneSampleAndHeldIncludesThePressFrame) {
  Script(R"({"events": [{"frame": 2, "pointer": "down", "x": 10, "y": 20},
                        {"frame": 4, "pointer": "up"},
                        {"frames": [2, 4], "key": "W", "action": "hold"},
                        {"frames": [2, 4], "key": "S", "action": "hold"}]})");
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(1));
  InputSystem* input = engine::FindObjectOfType<InputSystem>();
  struct Sample {
    bool down, up, press, w, s;
    bool operator==(const Sample&) const = default;
  };
  std::vector<Sample> samples;
  for (int frame = 1; frame <= 5; ++frame) {
    engine::Engine::RunFrame();
    ASSERT_NE(input->MouseInputData(), nullptr);
    // The same names mean different things here: in MouseInputData, IsDown and IsUp are the press
    // and release edges, while in InputData, IsUp and IsDown are read as the W and S holds.
    samples.push_back({input->MouseInputData()->IsDown, input->MouseInputData()->IsUp,
                       input->MouseInputData()->IsPress, input->InputData()->IsUp, input->InputData()->IsDown});
  }
  // One row for each frame from 1 to 5. The press in frame 2 sets both down and press, frame 3
  // keeps only press, and the release in frame 4 sets only up. The keys are held in frames 2 and
  // 3.
  EXPECT_EQ(samples, (std::vector<Sample>{{false, false, false, false, false},
                                          {true, false, true, true, true},
                                          {false, false, true, true, true},
                                          {false, true, false, false, false},
                                          {false, false, false, false, false}}));
  EXPECT_FALSE(engine::SceneManager::isLoadPending());
}

TEST(InputNormalized, GivesTheFractionOfTheScreenUnclamped) {
  // The feed is static and no fixture is used here, so the test resets it before and after itself.
  engine::InputFeed::Reset();
  engine::InputFeed::SetScreenSize(500, 1000);
  // On the 500 x 1000 screen this gives 250 / 500 = 0.5 and 1500 / 1000 = 1.5, beyond the edge.
  engine::InputFeed::PointerMove(250, 1500);
  engine::Vector2 p = InputNormalized::GetMousePos();
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  EXPECT_FLOAT_EQ(p.y, 1.5f);
  engine::InputFeed::PointerMove(-50, 0);
  // -50 / 500 = -0.1, so positions left of the screen stay negative.
  EXPECT_FLOAT_EQ(InputNormalized::GetMousePos().x, -0.1f);
  engine::InputFeed::Reset();
}

}  // namespace
