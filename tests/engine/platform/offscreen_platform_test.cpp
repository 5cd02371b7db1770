/*
 * Renders a few engine frames into an offscreen OpenGL target and checks the clock, the screen
 * size and the captured pixels. Create reports failure through a null result and an error text,
 * which the tests use both to check the size limits and to skip where no context can be made.
 */
#include "engine/platform/offscreen_platform.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/frame_drawer.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

TEST(OffscreenPlatform, RefusesSizesOutsideTheLimits) {
  std::string error;
  EXPECT_EQ(OffscreenPlatform::Create(0, 100, &error), nullptr);
  EXPECT_NE(error.find("between 1x1 and 16384x16384"), std::string::npos);
}

class OffscreenPlatformTest : public test_support::EngineTest {};

TEST_F(OffscreenPlatformTest, FramesRunOnTheFixedStepAndAreCaptured) {
  std::string error;
  auto platform = OffscreenPlatform::Create(64, 32, &error);
  if (!platform) GTEST_SKIP() << "no offscreen OpenGL here (" << error << ")";
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = Color(1, 0, 0);
  platform->SetFrameLimit(3);
  Engine::SetPlatform(platform.get());
  Engine::Run();
  // Detached while the platform is still alive; reset below destroys it.
  Engine::SetPlatform(nullptr);
  EXPECT_EQ(platform->framesRun(), 3);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6);
  EXPECT_EQ(Screen::width(), 64);
  const FrameImage& frame = FrameDrawer::LastFrame();
  ASSERT_EQ(frame.width, 64);
  ASSERT_EQ(frame.height, 32);
  // The scene holds only a camera, so this pixel shows its plain background colour.
  EXPECT_EQ(frame.At(10, 10), 0xff0000ffu);
  FrameDrawer::SetCaptureFrames(false);
  platform.reset();
}

}  // namespace
}  // namespace engine
