// The browser's key codes.
#include "engine/platform/web_input.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace {

using engine::KeyCode;

TEST(KeyCodeFromDomCode, MapsTheEngineKeysAndNothingElse) {
  struct Case {
    const char* code;
    // nullopt marks a code that must give no key at all, rather than some default one.
    std::optional<KeyCode> key;
  };
  // Matching is exact: case counts ("Keya"), as do extra characters ("KeyAB"), a missing digit
  // ("Digit") and a leading zero ("F01"). F1 and F12 are in range, while F0 and F13 fall just
  // outside.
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

}  // namespace
