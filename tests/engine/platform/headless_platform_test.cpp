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
  int hook = Engine::AddFrameStartHook([&] {
    if (Input::GetMouseButtonDown(0)) downs.push_back(Time::frameCount());
    if (Input::GetMouseButtonUp(0)) ups.push_back(Time::frameCount());
  });
  Engine::Run();
  Engine::RemoveHook(hook);
  Engine::SetPlatform(nullptr);
  EXPECT_EQ(platform.framesRun(), 6);
  EXPECT_EQ(downs, std::vector<std::int64_t>{3});
  EXPECT_EQ(ups, std::vector<std::int64_t>{4});
  EXPECT_EQ(Input::mousePosition().x, 10.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6);
  EXPECT_TRUE(platform.IsHeadless());
}

}  // namespace
}  // namespace engine
