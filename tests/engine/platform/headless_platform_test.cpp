/*
 * Runs the engine loop without a window, fed by a scripted timeline, and records what a
 * frame-start hook sees. The platform needs its input source and frame limit before Engine::Run,
 * which returns once the limit is reached. Platform and hook both refer to locals of the test, so
 * they are detached before it returns.
 */
#include "engine/platform/headless_platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class HeadlessPlatformTest : public test_support::EngineTest {};

TEST_F(HeadlessPlatformTest, FeedsTheScriptByEngineFrameAndStopsAtTheFrameLimit) {
  HeadlessPlatform platform;
  platform.SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::Parse(
      R"({"events": [{"frame": 3, "pointer": "tap", "x": 10, "y": 20}]})", "t.json")));
  platform.SetFrameLimit(6);
  Engine::SetPlatform(&platform);
  std::vector<std::int64_t> downs, ups;
  // Hooks run after the frame's input is in place, so the press and frameCount agree on frame 3.
  int hook = Engine::AddFrameStartHook([&] {
    if (Input::GetMouseButtonDown(0)) downs.push_back(Time::frameCount());
    if (Input::GetMouseButtonUp(0)) ups.push_back(Time::frameCount());
  });
  Engine::Run();
  Engine::RemoveHook(hook);
  Engine::SetPlatform(nullptr);
  EXPECT_EQ(platform.framesRun(), 6);
  EXPECT_EQ(downs, std::vector<std::int64_t>{3});
  // A tap is released one frame after its press.
  EXPECT_EQ(ups, std::vector<std::int64_t>{4});
  EXPECT_EQ(Input::mousePosition().x, 10.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6);
  EXPECT_TRUE(platform.IsHeadless());
}

// A replayed windowed session: frames the timeline gives a step run with it, the others with 1/60 s.
TEST_F(HeadlessPlatformTest, FramesTakeTheTimelinesStepsWhereItGivesThem) {
  HeadlessPlatform platform;
  platform.SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::Parse(
      R"({"events": [{"frame": 2, "step": 0.0213}, {"frame": 3, "step": 0.0081}]})", "t.json")));
  platform.SetFrameLimit(4);
  Engine::SetPlatform(&platform);
  std::vector<float> steps;
  int hook = Engine::AddFrameStartHook([&] { steps.push_back(Time::unscaledDeltaTime()); });
  Engine::Run();
  Engine::RemoveHook(hook);
  Engine::SetPlatform(nullptr);
  // Fatal, because the indexing below needs four entries. Frames count from 1, so frame 2's step
  // is steps[1].
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_FLOAT_EQ(steps[0], 1.0f / 60);
  EXPECT_FLOAT_EQ(steps[1], 0.0213f);
  EXPECT_FLOAT_EQ(steps[2], 0.0081f);
  EXPECT_FLOAT_EQ(steps[3], 1.0f / 60);
  // Two default steps plus the two scripted ones, summed as doubles: about 0.06273 s.
  EXPECT_FLOAT_EQ(Time::unscaledTime(), static_cast<float>(2.0 / 60 + 0.0213 + 0.0081));
}

}  // namespace
}  // namespace engine
