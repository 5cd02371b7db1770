// The live reload rule: a change to the scene or to any template it uses (through other templates
// too) reloads it when it validates, and otherwise keeps the running scene with the problems until a
// later change fixes them.
#include "engine/content/scene_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_scenes.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;
using Outcome = SceneWatch::Outcome;

class SceneWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directories(root_ / "content" / "templates");
    Write("content/templates/inner.json", R"({"name": "Inner"})");
    Write("content/templates/outer.json", R"({"name": "Outer", "children": [{"template": "content/templates/inner.json"}]})");
    Write("content/templates/other.json", R"({"name": "Other"})");
    Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/outer.json"}]})");
    Write("content/build.json", R"({"scenes": ["content/scenes/a.json"]})");
  }
  // Writes a file and moves its time on, so that every write is a change however fast the test runs.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::trunc) << text;
    fs::last_write_time(root_ / rel, fs::file_time_type::clock::now() + std::chrono::seconds(++tick_));
  }

  test_support::TempDir temp_;
  fs::path root_ = temp_.path();
  int tick_ = 0;
};

TEST_F(SceneWatchTest, WatchesTheSceneAndEveryTemplateItUses) {
  SceneWatch watch(root_.string());
  watch.Watch("content/scenes/a.json");
  std::vector<std::string> files = watch.files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"content/scenes/a.json", "content/templates/inner.json",
                                             "content/templates/outer.json"}));
  EXPECT_EQ(watch.Poll(), Outcome::Unchanged);
  Write("content/templates/other.json", R"({"name": "Changed, but not used"})");
  EXPECT_EQ(watch.Poll(), Outcome::Unchanged);
  Write("content/templates/inner.json", R"({"name": "Inner", "tag": "Finish"})");  // two templates down
  EXPECT_EQ(watch.Poll(), Outcome::Reload);
  EXPECT_EQ(watch.Poll(), Outcome::Unchanged);
}

TEST_F(SceneWatchTest, ABrokenChangeKeepsTheSceneUntilAFixValidates) {
  SceneWatch watch(root_.string());
  watch.Watch("content/scenes/a.json");
  Write("content/templates/inner.json", R"({"name": "Inner", "components": [{"type": "NoSuchComponent"}]})");
  ASSERT_EQ(watch.Poll(), Outcome::Broken);
  ASSERT_FALSE(watch.problems().empty());
  EXPECT_NE(watch.problems()[0].ToString().find("NoSuchComponent"), std::string::npos) << watch.problems()[0].ToString();
  EXPECT_EQ(watch.Poll(), Outcome::Unchanged);  // nothing new: no reload, the problems stay
  EXPECT_TRUE(watch.broken());
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/outer.json"}, {"name": )");
  EXPECT_EQ(watch.Poll(), Outcome::Broken);  // still broken, now by the scene's own syntax
  ASSERT_FALSE(watch.problems().empty());
  EXPECT_NE(watch.problems()[0].file.find("a.json"), std::string::npos) << watch.problems()[0].ToString();
  Write("content/templates/inner.json", R"({"name": "Inner"})");
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/other.json"}]})");
  EXPECT_EQ(watch.Poll(), Outcome::Reload);
  EXPECT_FALSE(watch.broken());
  // The scene now uses another template: that one is watched, the old ones no longer.
  Write("content/templates/inner.json", R"({"name": "Inner again"})");
  EXPECT_EQ(watch.Poll(), Outcome::Unchanged);
  Write("content/templates/other.json", R"({"name": "Other", "layer": 99})");
  EXPECT_EQ(watch.Poll(), Outcome::Broken);
}

TEST_F(SceneWatchTest, ADeletedTemplateIsAChangeAndItsReturnAnother) {
  SceneWatch watch(root_.string());
  watch.Watch("content/scenes/a.json");
  fs::remove(root_ / "content/templates/outer.json");
  EXPECT_EQ(watch.Poll(), Outcome::Broken);
  Write("content/templates/outer.json", R"({"name": "Outer"})");
  EXPECT_EQ(watch.Poll(), Outcome::Reload);
}

}  // namespace
}  // namespace engine::content
