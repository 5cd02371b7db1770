// The browser's input vocabulary: key codes and touch points with the desktop's meaning.
#include "engine/platform/web_input.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace {

using engine::Input;
using engine::InputFeed;
using engine::KeyCode;

TEST(KeyCodeFromDomCode, MapsTheEngineKeysAndNothingElse) {
  struct Case {
    const char* code;
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {"KeyA", KeyCode::A},          {"KeyZ", KeyCode::Z},          {"Digit0", KeyCode::Alpha0},
      {"Digit9", KeyCode::Alpha9},   {"F1", KeyCode::F1},           {"F12", KeyCode::F12},
      {"ArrowUp", KeyCode::UpArrow}, {"Space", KeyCode::Space},     {"Enter", KeyCode::Return},
      {"Escape", KeyCode::Escape},   {"ShiftRight", KeyCode::RightShift}, {"AltLeft", KeyCode::LeftAlt},
      {"F13", std::nullopt},         {"F0", std::nullopt},          {"F01", std::nullopt},
      {"Keya", std::nullopt},        {"KeyAB", std::nullopt},       {"Digit", std::nullopt},
      {"Numpad1", std::nullopt},     {"", std::nullopt},            {"MetaLeft", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::KeyCodeFromDomCode(c.code), c.key) << c.code;
}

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
