#include "engine/content/content_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/content/content_loader.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

class ValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the roots of test programs running at the same time
    // apart.
    root_ = fs::temp_directory_path() /
            ("cannon_validate_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run with the same process id may have left this folder behind; removing a folder
    // that does not exist is not an error.
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directories(root_ / "content" / "templates");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The folder of rel must already exist: a stream that fails to open drops the text without an
  // error. The stream closes on return, so the bytes are in the file before a validator reads it.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream out(root_ / rel, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::path root_;
};

TEST_F(ValidatorTest, CleanContentHasNoProblems) {
  Write("content/build.json", R"({"scenes": ["content/scenes/a.json", "content/scenes/b.json"]})");
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/t.json"}]})");
  Write("content/scenes/b.json", R"({"objects": []})");
  Write("content/templates/t.json", R"({"components": [{"type": "Spinner"}]})");
  ValidationReport report = ContentValidator(root_.string()).ValidateAll();
  // The game's own level rules (registered scene checks, linked into every suite) have tests of
  // their own; this one is about the engine's checks.
  std::erase_if(report.problems, [](const engine::Problem& p) { return p.id == engine::ProblemId::SceneRule; });
  // The message after << is evaluated only when the expectation fails, so problems[0] is never
  // read from an empty list.
  EXPECT_TRUE(report.problems.empty()) << report.problems[0].ToString();
  // The build list, two scenes and one template make 4; dropping the SceneRule problems above does
  // not change this count.
  EXPECT_EQ(report.filesChecked, 4);
}

TEST_F(ValidatorTest, ReportsEveryProblemInEveryFileOnce) {
  Write("content/build.json", R"({"scenes": ["content/scenes/a.json", "content/scenes/missing.json"]})");
  Write("content/scenes/a.json", R"({"objects": [
      {"template": "content/templates/t.json"},
      {"components": [{"type": "Spinner", "_degreesPerSecond": "fast"}]}]})");
  // This scene is not in the build list, yet ValidateAll must check it too.
  Write("content/scenes/b.json", R"({"objects": [{"template": "content/templates/t.json"}, {"layer": 40}]})");
  // Both scenes use this template. Its bad _axis is to be reported once, at the template, while
  // each scene that uses it gets a missing-template problem at its own entry.
  Write("content/templates/t.json", R"({"components": [{"type": "Spinner", "_axis": [1]}]})");
  Write("content/templates/broken.json", R"({"name": )");
  ValidationReport report = ContentValidator(root_.string()).ValidateAll();
  std::vector<std::string> lines;
  for (const auto& p : report.problems) lines.push_back(p.file + " " + p.path + " " + std::string(ProblemIdName(p.id)));
  // The comparison covers order as well as content: in b.json the layer of object 1 comes before
  // the template of object 0. The two spaces after broken.json are an empty path, because a syntax
  // error belongs to the whole file.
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

// A file given by name (or found in a folder given) that lies under the root is read by the
// loader's root rule: a link from there out of the root is refused as a full check refuses it,
// without reading the target, however the file is named; a draft outside the root is still read.
TEST_F(ValidatorTest, GivenFilesUnderTheRootFollowTheLoadersRootRule) {
  const fs::path outside = root_.string() + "_outside.json";
  std::ofstream(outside) << R"({"objects": []})";
  fs::create_directories(root_ / "content" / "levels");
  fs::create_symlink(outside, root_ / "content" / "levels" / "link.json");
  Write("content/levels/fine.json", R"({"objects": []})");
  const std::vector<std::vector<std::string>> namings = {
      {"content/levels/link.json"},
      {(root_ / "content/levels/link.json").string()},
      {(root_ / "content/levels/../levels/link.json").string()},
      {"content/levels"},
  };
  for (const auto& given : namings) {
    const ValidationReport report = ContentValidator(root_.string()).ValidateFiles(given);
    const auto refused = std::find_if(report.problems.begin(), report.problems.end(), [](const Problem& p) {
      return p.id == ProblemId::FileUnreadable && p.message.find("leads outside the project root") != std::string::npos;
    });
    EXPECT_NE(refused, report.problems.end()) << given[0];
    if (refused != report.problems.end()) {
      EXPECT_NE(refused->file.find("link.json"), std::string::npos) << refused->file;
    }
  }
  const ValidationReport all = ContentValidator(root_.string()).ValidateAll();
  EXPECT_TRUE(std::any_of(all.problems.begin(), all.problems.end(), [](const Problem& p) {
    return p.message.find("leads outside the project root") != std::string::npos;
  }));
  // The target named itself is a draft outside the project: checked as given.
  const ValidationReport draft = ContentValidator(root_.string()).ValidateFiles({outside.string()});
  EXPECT_TRUE(draft.problems.empty()) << draft.problems[0].ToString();
  fs::remove(outside);
}

TEST_F(ValidatorTest, ChecksOnlyTheGivenFiles) {
  Write("content/scenes/a.json", R"({"objects": [{"components": [{"type": "Spinner", "_axis": "up"}]}]})");
  ValidationReport report =
      ContentValidator(root_.string()).ValidateFiles({(root_ / "content/scenes/a.json").string(), "/nonexistent.json"});
  // Stops the test on a wrong count, since the lines below index both problems.
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_EQ(report.problems[0].path, "/objects/0/components/0/_axis");
  EXPECT_EQ(report.problems[1].id, ProblemId::FileUnreadable);
  EXPECT_EQ(report.problems[1].file, "/nonexistent.json");
  // The unreadable file counts as checked as well.
  EXPECT_EQ(report.filesChecked, 2);
}

// What the loader or the game would refuse at run time fails the check too: each case is one
// project whose content the validator used to pass.
TEST_F(ValidatorTest, RefusesWhatTheLoaderOrTheGameWouldRefuse) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // A problem of the whole document has an empty path, which leaves two spaces, as in
    // "content/scenes/c.json  missing-member".
    std::string problem;  // "file path problem-id"
  };
  const std::string scene = R"({"objects": []})";
  const std::string two = R"({"scenes": ["content/scenes/a.json", "content/scenes/b.json"]})";
  // Apart from BuildListOfOneScene, the cases list two scenes, because a list of one is a problem
  // in itself and would blur what the case shows.
  const std::vector<Case> cases = {
      {"TemplateInTheBuildList",
       {{"content/build.json", R"({"scenes": ["content/scenes/a.json", "content/templates/t.json"]})"},
        {"content/scenes/a.json", scene},
        {"content/templates/t.json", R"({"name": "T"})"}},
       "content/build.json /scenes/1 missing-scene"},
      {"BuildListOfOneScene",
       {{"content/build.json", R"({"scenes": ["content/scenes/a.json"]})"}, {"content/scenes/a.json", scene}},
       "content/build.json /scenes out-of-range"},
      {"EmptySceneOnItsOwn",
       {{"content/build.json", two}, {"content/scenes/a.json", scene}, {"content/scenes/b.json", scene},
        {"content/scenes/c.json", "{}"}},
       "content/scenes/c.json  missing-member"},
      {"LevelThatIsAnEmptyObject",
       {{"content/build.json", R"({"scenes": ["content/scenes/a.json", "content/levels/l.json"]})"},
        {"content/scenes/a.json", scene},
        {"content/levels/l.json", "{}"}},
       "content/levels/l.json  missing-member"},
  };
  for (const auto& c : cases) {
    // The cases share one root, so files of the case before must go. This also deletes the folders
    // SetUp made, hence the create_directories for each file below.
    fs::remove_all(root_ / "content");
    for (const auto& [rel, text] : c.files) {
      fs::create_directories((root_ / rel).parent_path());
      Write(rel, text);
    }
    ValidationReport report = ContentValidator(root_.string()).ValidateAll();
    std::vector<std::string> lines;
    for (const auto& p : report.problems) lines.push_back(p.file + " " + p.path + " " + std::string(ProblemIdName(p.id)));
    // Looks for the one expected line among all of them, since other checks may add problems of
    // their own. A failed case does not stop the loop.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.problem), lines.end())
        << c.name << ": " << ::testing::PrintToString(lines);
  }
}

// Links under content/: one that loops is a problem of that file (it used to abort the whole check
// with an uncaught filesystem error), one that leads out of the root is refused like a path with
// "..".
TEST_F(ValidatorTest, LinksThatLoopOrLeaveTheRootAreProblemsNotCrashes) {
  Write("content/build.json", R"({"scenes": ["content/scenes/a.json", "content/scenes/b.json"]})");
  Write("content/scenes/a.json", R"({"objects": [{"template": "content/templates/outside.json"}]})");
  Write("content/scenes/b.json", R"({"objects": []})");
  // Lies beside the root and borrows its name, so it is as unique as the root itself.
  const fs::path outside = root_.parent_path() / (root_.filename().string() + "_outside.json");
  { std::ofstream(outside) << R"({"name": "Elsewhere"})"; }
  fs::create_symlink(outside, root_ / "content/templates/outside.json");
  // A relative link target is resolved from the link's own folder, so this link points at itself.
  fs::create_symlink("loop.json", root_ / "content/templates/loop.json");
  // Leads from templates back up to content: a walk that followed folder links would go round
  // through templates/up without end.
  fs::create_directory_symlink("..", root_ / "content/templates/up");
  ValidationReport report;
  ASSERT_NO_THROW(report = ContentValidator(root_.string()).ValidateAll());
  // TearDown deletes only root_, so the file beside it has to be removed here.
  fs::remove(outside);
  std::vector<std::string> lines;
  for (const auto& p : report.problems) lines.push_back(p.file + " " + p.path + " " + p.message);
  // True when a single line both begins with start and contains part; rfind with position 0 can
  // match only at the beginning.
  auto has = [&](const std::string& start, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(start, 0) == 0 && l.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("content/templates/loop.json", "Too many levels of symbolic links")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("content/templates/outside.json", "outside the project root")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("content/scenes/a.json /objects/0/template", "outside the project root"))
      << ::testing::PrintToString(lines);
}

// Given files: a relative path is under the root; a folder stands for every .json file under it,
// in name order and named through the folder as given; a folder with none is a problem.
TEST_F(ValidatorTest, GivenFilesAreReadUnderTheRootAndAFolderStandsForItsJsonFiles) {
  // The layers 40, 41 and 42 are all out of range, so each scene yields one problem and the order
  // of the files can be read from the report.
  Write("content/scenes/a.json", R"({"objects": [{"layer": 40}]})");
  fs::create_directories(root_ / "content" / "levels" / "deep");
  fs::create_directories(root_ / "content" / "empty");
  Write("content/levels/deep/c.json", R"({"objects": [{"layer": 41}]})");
  Write("content/levels/b.json", R"({"objects": [{"layer": 42}]})");
  Write("content/levels/notes.txt", "not content");
  ValidationReport report =
      ContentValidator(root_.string()).ValidateFiles({"content/scenes/a.json", "content/levels", "content/empty"});
  std::vector<std::string> lines;
  for (const auto& p : report.problems) lines.push_back(p.file + " " + p.path + " " + p.message);
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  // The empty folder was given last but is reported first, ahead of the problems found inside
  // files.
  EXPECT_EQ(report.problems[0].file, "content/empty");
  EXPECT_EQ(report.problems[0].message, "cannot read the file: the folder holds no .json file");
  EXPECT_EQ(report.problems[1].file, "content/scenes/a.json");
  EXPECT_EQ(report.problems[1].path, "/objects/0/layer");
  EXPECT_EQ(report.problems[2].file, "content/levels/b.json");
  EXPECT_EQ(report.problems[3].file, "content/levels/deep/c.json");
  // Counts a.json, b.json and deep/c.json; neither the empty folder nor notes.txt adds to it.
  EXPECT_EQ(report.filesChecked, 3);
}

}  // namespace
}  // namespace engine::content
