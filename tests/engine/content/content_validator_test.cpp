#include "engine/content/content_validator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content_loader.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

class ValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("cannon_validate_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directories(root_ / "content" / "templates");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream out(root_ / rel, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::path root_;
};

TEST_F(ValidatorTest, CleanContentHasNoProblems) {
  Write("content/build.json", R"({"scenes": ["content/scenes/a.json"]})");
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/t.json"}]})");
  Write("content/templates/t.json", R"({"components": [{"type": "Spinner"}]})");
  ValidationReport report = ContentValidator(root_.string()).ValidateAll();
  EXPECT_TRUE(report.problems.empty()) << report.problems[0].ToString();
  EXPECT_EQ(report.filesChecked, 3);
}

TEST_F(ValidatorTest, ReportsEveryProblemInEveryFileOnce) {
  Write("content/build.json", R"({"scenes": ["content/scenes/a.json", "content/scenes/missing.json"]})");
  Write("content/scenes/a.json", R"({"objects": [
      {"template": "content/templates/t.json"},
      {"components": [{"type": "Spinner", "_degreesPerSecond": "fast"}]}]})");
  Write("content/scenes/b.json", R"({"objects": [{"template": "content/templates/t.json"}, {"layer": 40}]})");
  Write("content/templates/t.json", R"({"components": [{"type": "Spinner", "_axis": [1]}]})");
  Write("content/templates/broken.json", R"({"name": )");
  ValidationReport report = ContentValidator(root_.string()).ValidateAll();
  std::vector<std::string> lines;
  for (const auto& p : report.problems) lines.push_back(p.file + " " + p.path + " " + std::string(ProblemIdName(p.id)));
  std::vector<std::string> expected = {
      "content/build.json /scenes/1 missing-scene",
      "content/templates/t.json /components/0/_axis field-type",
      "content/scenes/a.json /objects/0/template missing-template",
      "content/scenes/a.json /objects/1/components/0/_degreesPerSecond field-type",
      "content/scenes/b.json /objects/1/layer out-of-range",
      "content/scenes/b.json /objects/0/template missing-template",
      "content/templates/broken.json  json-syntax",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ValidatorTest, ChecksOnlyTheGivenFiles) {
  Write("content/scenes/a.json", R"({"objects": [{"components": [{"type": "Spinner", "_axis": "up"}]}]})");
  ValidationReport report =
      ContentValidator(root_.string()).ValidateFiles({(root_ / "content/scenes/a.json").string(), "/nonexistent.json"});
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_EQ(report.problems[0].path, "/objects/0/components/0/_axis");
  EXPECT_EQ(report.problems[1].id, ProblemId::FileUnreadable);
  EXPECT_EQ(report.problems[1].file, "/nonexistent.json");
  EXPECT_EQ(report.filesChecked, 2);
}

}  // namespace
}  // namespace engine::content
