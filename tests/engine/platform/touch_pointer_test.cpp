// Touch points to the pointer, as the desktop window and the browser both use them.
#include "engine/platform/touch_pointer.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace {

using engine::Input;
using engine::InputFeed;

class TouchPointerTest : public ::testing::Test {
 protected:
  void SetUp() override { InputFeed::Reset(); }
  void TearDown() override { InputFeed::Reset(); }
  // Ends the current sample and starts the next, as the frame loop does.
  static void NextFrame() {
    InputFeed::EndSample(1.0f / 60);
    InputFeed::BeginSample();
  }
  engine::TouchPointer touch;
};

TEST_F(TouchPointerTest, TheFirstFingerIsTheButtonAndOnlyItMovesThePointer) {
  InputFeed::BeginSample();
  touch.Down(7, 100, 200);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 1);
  NextFrame();
  touch.Down(3, 400, 500);  // a second finger counts, but neither moves nor presses anything
  touch.Move(3, 410, 510);
  touch.Move(7, 120, 220);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 120);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 220);
  NextFrame();
  touch.Up(3, 410, 510);  // lifting the second finger keeps the button held
  EXPECT_TRUE(Input::GetMouseButton(0));
  touch.Up(7, 130, 230);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 130);
  EXPECT_EQ(Input::touchCount(), 0);
  NextFrame();
  touch.Down(3, 50, 60);  // the next first finger drives the pointer again
  EXPECT_TRUE(touch.IsPrimary(3));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// A cancelled finger stops counting; when it drove the pointer the button goes without a release
// (nothing fires), and the next finger down drives the pointer afresh.
TEST_F(TouchPointerTest, ACancelledFingerLetsTheButtonGoWithoutARelease) {
  InputFeed::BeginSample();
  touch.Down(7, 100, 200);
  touch.Down(3, 400, 500);
  NextFrame();
  touch.Cancel(3);  // not the pointer's finger: the button stays held
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonCancelled(0));
  EXPECT_EQ(Input::touchCount(), 1);
  touch.Move(7, 150, 250);
  NextFrame();
  touch.Cancel(7);
  EXPECT_TRUE(Input::GetMouseButtonCancelled(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 150) << "the pointer stays where the finger was";
  EXPECT_EQ(Input::touchCount(), 0);
  NextFrame();
  touch.Up(7, 300, 300);  // the lift of a cancelled finger arrives late: ignored
  touch.Cancel(7);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonCancelled(0));
  touch.Down(4, 10, 20);
  EXPECT_TRUE(touch.IsPrimary(4));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(TouchPointerTest, UnknownAndRepeatedIdsChangeNothing) {
  InputFeed::BeginSample();
  touch.Down(1, 10, 10);
  touch.Down(1, 20, 20);  // the same finger again
  touch.Up(99, 0, 0);     // never went down
  EXPECT_EQ(touch.fingers(), 1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  touch.Reset();
  EXPECT_EQ(touch.fingers(), 0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(touch.IsPrimary(1));
}

}  // namespace
