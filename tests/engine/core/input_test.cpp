#include "engine/core/input.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { InputFeed::Reset(); }
  void TearDown() override { InputFeed::Reset(); }
  // One frame's sample with the events `apply` writes.
  template <class F>
  void Frame(F apply, float dt = 1.0f / 60) {
    // BeginSample and EndSample bracket the events, so a down and an up written by one lambda land
    // in the same sample. The time step goes to EndSample and sets how far the smoothed axes move.
    InputFeed::BeginSample();
    apply();
    InputFeed::EndSample(dt);
  }
  void Frame() { Frame([] {}); }
};

TEST_F(InputTest, PressHoldReleaseGivesOneDownAndOneUpEdge) {
  Frame([] { InputFeed::PointerDown(0); });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  Frame([] { InputFeed::PointerDown(0); });  // a repeated down while held makes no new edge
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  Frame([] { InputFeed::PointerUp(0); });
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));  // the release frame is not a held frame

  // A frame without events has to drop the up edge, or one release would be seen twice.
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, TapWithinOneFrameReportsBothEdgesAndNotHeld) {
  // Held state compared between frame ends is "up" both times and would miss this tap, so the
  // edges must come from the events themselves.
  Frame([] {
    InputFeed::PointerDown(0);
    InputFeed::PointerUp(0);
  });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

// A cancel (a touch the system took, a lost focus) lets the button go with its own edge and no
// release, so neither the button nor "Fire1" reports an up; a later release or cancel of the
// button no longer held changes nothing, and the next press is a fresh one.
TEST_F(InputTest, ACancelLetsTheButtonGoWithoutARelease) {
  Frame([] { InputFeed::PointerDown(0); });
  Frame([] { InputFeed::PointerCancel(0); });
  EXPECT_TRUE(Input::GetMouseButtonCancelled(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));

  Frame([] {
    InputFeed::PointerUp(0);
    InputFeed::PointerCancel(0);
    InputFeed::PointerCancel(1);  // never held
    InputFeed::PointerCancel(9);  // no such button
  });
  EXPECT_FALSE(Input::GetMouseButtonCancelled(0)) << "the edge lasts one sample";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonCancelled(1));
  EXPECT_FALSE(Input::GetMouseButtonCancelled(9));

  Frame([] { InputFeed::PointerDown(0); });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));

  // Pressed and cancelled within one frame: both edges, not held, still no release.
  Frame([] {
    InputFeed::PointerUp(0);
    InputFeed::PointerDown(0);
    InputFeed::PointerCancel(0);
  });
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonCancelled(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "the earlier press's release";
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, OutOfRangeButtonsAndKeysReadAsReleased) {
  Frame([] {
    InputFeed::PointerDown(7);
    InputFeed::KeyDown(KeyCode::Count);
  });
  EXPECT_FALSE(Input::GetMouseButton(7));
  // Negative values need their own check, because a test against the upper limit alone would let
  // them through.
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetKey(KeyCode::Count));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-3)));
}

TEST_F(InputTest, KeysAreHeldUntilReleasedAndWAndSCanBeHeldTogether) {
  Frame([] {
    InputFeed::KeyDown(KeyCode::W);
    InputFeed::KeyDown(KeyCode::S);
  });
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::S));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);  // the two cancel in the axis
  Frame([] { InputFeed::KeyUp(KeyCode::W); });
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // With W released only S counts, so the axis goes from 1 - 1 = 0 to -1.
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputTest, AxisSmoothsTowardsTheKeysAndSnapsOnReversal) {
  // The axis moves 3 units per second: 0.1 s from rest gives 0.3.
  Frame([] { InputFeed::KeyDown(KeyCode::D); }, 0.1f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
  // A full second would allow a step of 3, but only 0.7 is left to the raw value, so the move must
  // stop exactly at 1.
  Frame([] {}, 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // reaches the raw value and stays there
  // Both events fall in one sample, so the raw value flips from 1 to -1. Without the snap the
  // result would be 1 - 0.3 = 0.7.
  Frame([] {
    InputFeed::KeyUp(KeyCode::D);
    InputFeed::KeyDown(KeyCode::LeftArrow);
  }, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);  // snapped to 0 first, then moved
}

TEST_F(InputTest, ScriptedAxisValueReplacesTheKeysUntilCleared) {
  Frame([] {
    InputFeed::KeyDown(KeyCode::W);
    EXPECT_TRUE(InputFeed::SetAxis("Vertical", -0.5f));
  });
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -0.5f);
  // Scripted values are clamped to the axis range, so 4 reads as 1.
  Frame([] { EXPECT_TRUE(InputFeed::SetAxis("Vertical", 4.0f)); });
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Frame([] { EXPECT_TRUE(InputFeed::ClearAxis("Vertical")); });
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);  // back to the held W
  // An unknown axis name is refused with false, which lets the caller notice a misspelling.
  EXPECT_FALSE(InputFeed::SetAxis("Sideways", 1));
}

TEST_F(InputTest, Fire1FollowsPointerButtonZeroOrLeftControl) {
  // The edges belong to the combined state of both sources: down when the first one is pressed, up
  // when the last one is released.
  Frame([] { InputFeed::KeyDown(KeyCode::LeftControl); });
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  Frame([] { InputFeed::PointerDown(0); });
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));  // already held through the key
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Frame([] { InputFeed::KeyUp(KeyCode::LeftControl); });
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));  // still held through the pointer
  Frame([] { InputFeed::PointerUp(0); });
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

TEST_F(InputTest, UnknownAxisOrButtonNameLogsOnceAndReadsAsZero) {
  LogCapture log;
  // Each bad name is queried twice but may log only once, otherwise a misspelled name read every
  // frame would flood the log.
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Fire9"));
  EXPECT_FALSE(Input::GetButtonDown("Fire9"));
  EXPECT_EQ(log.Count(LogLevel::Error, "\"Jump\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"Fire9\""), 1);
}

TEST_F(InputTest, PointerPositionAndScreenSize) {
  InputFeed::SetScreenSize(540, 960);
  // The point lies outside the 540 x 960 screen on both axes and must come through unclamped.
  Frame([] { InputFeed::PointerMove(-10, 1200); });
  EXPECT_EQ(Input::mousePosition().x, -10.0f);
  EXPECT_EQ(Input::mousePosition().y, 1200.0f);
  EXPECT_EQ(Input::mousePosition().z, 0.0f);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  InputFeed::SetScreenSize(0, -5);  // a zero size would divide by zero in normalised positions
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  InputFeed::SetScreenSize(540, 960);
}

TEST(KeyCodeNames, RoundTripAndIgnoreCase) {
  // A key without a name of its own, or sharing one with another key, fails here, because its name
  // cannot lead back to it.
  for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  EXPECT_EQ(KeyCodeFromName("r"), KeyCode::R);
  EXPECT_EQ(KeyCodeFromName("uparrow"), KeyCode::UpArrow);
  // "None" is the text for a value that is no key, so it must not parse as one.
  EXPECT_FALSE(KeyCodeFromName("None"));
  EXPECT_FALSE(KeyCodeFromName("RR"));
  EXPECT_FALSE(KeyCodeFromName(""));
  EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

}  // namespace
}  // namespace engine
