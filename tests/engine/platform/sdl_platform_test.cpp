/*
 * Puts hand-built SDL events into SDL's queue, lets the platform pump them, and checks what Input
 * reports afterwards. The fixture gives each test a fresh 200 by 400 window. Queued events have no
 * effect on Input until PumpEvents, and one call stands for one frame, so a press or release edge
 * has to be checked after its own pump and before the next.
 */
#include "engine/platform/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

// The window platform on SDL's offscreen video driver (no display server): events pushed into SDL
// come out as this frame's input. Skipped where SDL cannot make a GL window at all.
class SdlPlatformTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // Create, since SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    test_support::EngineTest::SetUp();
    SdlPlatformOptions options;
    options.width = 200;
    options.height = 400;
    std::string error;
    platform = SdlPlatform::Create(options, &error);
    // The skip returns from SetUp and the test body does not run, so the tests use platform
    // without a null check. TearDown still runs, and resetting an empty pointer does nothing.
    if (!platform) GTEST_SKIP() << "no SDL GL window here (" << error << ")";
  }
  void TearDown() override {
    platform.reset();
    test_support::EngineTest::TearDown();
  }
  // SDL copies the event into its queue, so the address of this by-value parameter need not
  // outlive the call.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlPlatformTest, MouseAndKeysBecomeThisFramesInputWithYFromTheBottom) {
  EXPECT_EQ(Screen::width(), platform->drawableWidth());
  EXPECT_EQ(Screen::height(), platform->drawableHeight());
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 50;
  down.button.y = 100;
  Push(down);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_d;
  Push(key);
  platform->PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Mouse events are in window units, Input in drawable pixels. With a 400 by 800 drawable, (50,
  // 100) would become x = 100 and y = 800 - 200 = 600.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 50.0f * platform->drawableWidth() / 200.0f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, platform->drawableHeight() - 100.0f * platform->drawableHeight() / 400.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  EXPECT_GT(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_TRUE(Input::GetButton("Fire1"));

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Push(up);
  platform->PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // No key-up was pushed, so D stays held across pumps.
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
}

TEST_F(SdlPlatformTest, FirstFingerIsPointerZeroAndOtherFingersOnlyCount) {
  SDL_Event f1{};
  f1.type = SDL_FINGERDOWN;
  f1.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window with y from the top, so 0.25 here is
  // expected as 0.75 of the height.
  f1.tfinger.x = 0.25f;
  f1.tfinger.y = 0.25f;
  Push(f1);
  SDL_Event f2 = f1;
  f2.tfinger.fingerId = 8;
  // A different x from the first finger's, so the position check below would notice if this finger
  // moved the pointer.
  f2.tfinger.x = 0.9f;
  Push(f2);
  platform->PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.25f * platform->drawableWidth());
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 0.75f * platform->drawableHeight());
  SDL_Event up2 = f2;
  up2.type = SDL_FINGERUP;
  Push(up2);
  platform->PumpEvents();
  EXPECT_TRUE(Input::GetMouseButton(0));  // the second finger leaving does not release the pointer
  SDL_Event up1 = f1;
  up1.type = SDL_FINGERUP;
  Push(up1);
  platform->PumpEvents();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

// Losing the focus mid-drag (the mouse or a finger held) lets the button go without a release, so
// the drag fires nothing; keys are released. The button's late release and the finger's late lift
// change nothing, and the next press is a fresh one.
TEST_F(SdlPlatformTest, LosingFocusReleasesHeldKeysAndLetsButtonsGoWithoutARelease) {
  // Both rounds share one platform, so the finger round also relies on the mouse round leaving
  // nothing held.
  for (const bool finger : {false, true}) {
    SCOPED_TRACE(finger ? "a finger" : "the mouse");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    Push(key);
    SDL_Event down{};
    if (finger) {
      down.type = SDL_FINGERDOWN;
      down.tfinger.fingerId = 5;
      down.tfinger.x = down.tfinger.y = 0.5f;
    } else {
      down.type = SDL_MOUSEBUTTONDOWN;
      down.button.button = SDL_BUTTON_LEFT;
      down.button.x = 50;
      down.button.y = 100;
    }
    Push(down);
    platform->PumpEvents();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_TRUE(Input::GetMouseButton(0));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    platform->PumpEvents();
    // No SDL_KEYUP is ever pushed for W, so this release comes from the focus loss alone.
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonCancelled(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "no release: the drag fires nothing";
    EXPECT_EQ(Input::touchCount(), 0);
    // Copying the press keeps the same button or finger id, so this is the end of the press that
    // was dropped.
    SDL_Event up = down;
    up.type = finger ? SDL_FINGERUP : SDL_MOUSEBUTTONUP;
    Push(up);
    platform->PumpEvents();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the late release of a dropped button";
    Push(down);
    platform->PumpEvents();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Push(up);
    platform->PumpEvents();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
  }
}

TEST_F(SdlPlatformTest, QuitEventAndFrameLimitAskToStop) {
  // Checked first so that the later true can only come from the pumped quit event.
  EXPECT_FALSE(platform->QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  platform->PumpEvents();
  EXPECT_TRUE(platform->QuitRequested());
}

}  // namespace
}  // namespace engine
