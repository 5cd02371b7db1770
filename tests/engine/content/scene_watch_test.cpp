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

// A template (or the scene) turned into a link out of the project root is a problem of the reload,
// as the loader would refuse it, not a clean reload that then fails to load.
TEST_F(SceneWatchTest, ALinkOutOfTheRootIsBroken) {
  const fs::path outside = root_.string() + "_outside.json";
  std::ofstream(outside) << R"({"name": "Outside"})";
  SceneWatch watch(root_.string());
  watch.Watch("content/scenes/a.json");
  fs::remove(root_ / "content/templates/inner.json");
  fs::create_symlink(outside, root_ / "content/templates/inner.json");
  ASSERT_EQ(watch.Poll(), Outcome::Broken);
  std::string all;
  for (const auto& p : watch.problems()) all += p.ToString() + "\n";
  EXPECT_NE(all.find("leads outside the project root"), std::string::npos) << all;
  EXPECT_EQ(watch.texts()->texts.count("content/templates/inner.json"), 0u);  // the target was not read
  fs::remove(root_ / "content/templates/inner.json");
  Write("content/templates/inner.json", R"({"name": "Inner"})");
  EXPECT_EQ(watch.Poll(), Outcome::Reload);
  fs::remove(outside);
}

// The reload reads each file once: what it validated is what it hands on to load, even when the
// files change on disk right after the check.
TEST_F(SceneWatchTest, ValidatedBytesAreTheBytesHandedOnToLoad) {
  SceneWatch watch(root_.string());
  watch.Watch("content/scenes/a.json");
  EXPECT_EQ(watch.texts(), nullptr);
  Write("content/templates/inner.json", R"({"name": "Checked"})");
  ASSERT_EQ(watch.Poll(), Outcome::Reload);
  const auto texts = watch.texts();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->texts.at("content/templates/inner.json"), R"({"name": "Checked"})");
  EXPECT_EQ(texts->texts.at("content/scenes/a.json"), R"({"objects": [{"template": "content/templates/outer.json"}]})");
  EXPECT_EQ(texts->texts.size(), 3u);
  // Rewritten (broken) after the check: the pinned bytes are what a load reads.
  Write("content/templates/inner.json", R"({"name": "Rewritten", "components": [{"type": "NoSuchComponent"}]})");
  ContentLoader::SetRoot(root_.string());
  ContentLoader::PinTexts(texts);
  std::string error;
  EXPECT_EQ(ContentLoader::ReadFile("content/templates/inner.json", &error), R"({"name": "Checked"})");
  EXPECT_TRUE(ContentLoader::CheckSceneText(texts->texts.at("content/scenes/a.json"), "content/scenes/a.json").empty());
  ContentLoader::PinTexts(nullptr);
  EXPECT_FALSE(ContentLoader::CheckSceneText(texts->texts.at("content/scenes/a.json"), "content/scenes/a.json").empty());
  ContentLoader::SetRoot(".");
}

}  // namespace
}  // namespace engine::content
