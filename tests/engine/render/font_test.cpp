/*
 * Checks how text is measured and laid out as glyph quads, how UTF-8 bytes are decoded, and how an
 * unusable font file is reported. The layout tests share a fixture that fetches the default font
 * before each test and skips when there is none. Their expected positions come from the font's own
 * measurements, not from fixed glyph sizes. The decoding and loading tests use no fixture.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    // Skipping in SetUp keeps the test body from running, so the bodies can use font without a
    // null check.
    if (!font) GTEST_SKIP() << "no default font installed (fonts-dejavu-core)";
  }
  std::shared_ptr<Font> font;
};

float MaxX(const std::vector<GlyphQuad>& q) {
  float m = 0;
  for (const GlyphQuad& g : q) m = std::max(m, g.x1);
  return m;
}

TEST_F(FontTest, WrapBreaksAtSpacesToFitTheWidth) {
  // Wide enough for one "LEVEL 10" but not for both.
  const float width = font->MeasureWidth("LEVEL 10", 20) + 1;
  const auto one = font->Layout("LEVEL 10 LEVEL 10", 20, 1000, 100, TextAnchor::UpperLeft, true);
  const auto two = font->Layout("LEVEL 10 LEVEL 10", 20, width, 100, TextAnchor::UpperLeft, true);
  ASSERT_EQ(one.size(), two.size());  // spaces draw nothing either way
  EXPECT_LE(MaxX(two), width + 0.5f);
  const float lowest = std::max_element(two.begin(), two.end(), [](auto& a, auto& b) { return a.y1 < b.y1; })->y1;
  EXPECT_GT(lowest, font->LineHeight(20));  // a second line
  const auto noWrap = font->Layout("LEVEL 10 LEVEL 10", 20, width, 100, TextAnchor::UpperLeft, false);
  EXPECT_GT(MaxX(noWrap), width);
}

TEST_F(FontTest, AlignmentPlacesTheLineInTheRectangle) {
  const float w = font->MeasureWidth("200", 30);
  const auto left = font->Layout("200", 30, 300, 100, TextAnchor::MiddleLeft, false);
  const auto centre = font->Layout("200", 30, 300, 100, TextAnchor::MiddleCenter, false);
  const auto right = font->Layout("200", 30, 300, 100, TextAnchor::LowerRight, false);
  // Subtracting the two left edges cancels the first glyph's own side offset, leaving (300 - w) /
  // 2.
  EXPECT_NEAR(centre.front().x0 - left.front().x0, (300 - w) / 2, 0.5f);
  EXPECT_NEAR(MaxX(right), 300, 3.0f);
  EXPECT_GT(right.front().y0, centre.front().y0);
}

TEST_F(FontTest, GlyphsOutsideTheAtlasShowAsQuestionMarks) {
  EXPECT_FLOAT_EQ(font->MeasureWidth("\xe2\x82\xac", 20), font->MeasureWidth("?", 20));  // U+20AC
  EXPECT_EQ(font->Layout("\xe2\x82\xac", 20, 100, 30, TextAnchor::UpperLeft, false).size(), 1u);
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("A\xc3\xa9"), (std::u32string{U'A', 0xE9}));
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xff
  // escape.
  EXPECT_EQ(DecodeUtf8("\xff" "B"), (std::u32string{0xFFFD, U'B'}));
  EXPECT_EQ(DecodeUtf8("\xc3"), (std::u32string{0xFFFD}));         // cut short
  // 0xE2 opens a three-byte sequence, but 0x28 cannot continue it, so '(' is kept as itself and
  // the stray 0xA1 gets its own replacement.
  EXPECT_EQ(DecodeUtf8("\xe2\x28\xa1"), (std::u32string{0xFFFD, U'(', 0xFFFD}));
}

TEST(FontFile, MissingOrBrokenFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_EQ(Font::Load("/no/such/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
  EXPECT_EQ(Font::Load(CANNON_SOURCE_DIR "/CMakeLists.txt", &error), nullptr);
  EXPECT_NE(error.find("is not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace engine
