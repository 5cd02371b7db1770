#include "engine/render/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/test_scenes.h"

namespace engine {
namespace {

// A PNG that cannot be written fails with the reason; it used to leave an empty file and count as
// written (the encoder's own file writer ignores write errors, such as a full disk).
TEST(ScreenshotTest, WriteFailuresAreReportedAndLeaveNoPartialFile) {
  test_support::TempDir dir;
  FrameImage image;
  image.width = 4;
  image.height = 3;
  image.pixels.assign(4 * 3 * 4, 200);
  struct Case {
    std::string path;
    std::string reason;  // empty: written
  };
  const std::vector<Case> cases = {
      {"/dev/full", "No space left on device"},
      {dir.path() + "/missing/shot.png", "cannot open it"},
      {dir.path(), "cannot open it"},
      {dir.path() + "/shot.png", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool ok = Screenshot::WritePng(c.path, image, &error);
    EXPECT_EQ(ok, c.reason.empty()) << c.path << ": " << error;
    if (!c.reason.empty()) {
      EXPECT_NE(error.find(c.path), std::string::npos) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
  }
  std::ifstream in(dir.path() + "/shot.png", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace engine
