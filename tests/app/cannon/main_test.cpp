// Runs build/bin/cannon as a user would and checks exit codes and output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/data_folder.h"

#include "tests/support/run_cannon.h"

namespace {

namespace fs = std::filesystem;

using Result = test_support::CannonRun;
using test_support::RunCannon;

class CannonCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cannon_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CannonCli, HeadlessSampleSceneRunsAndExitsZero) {
  Result r = RunCannon("--headless --scene content/scenes/sample.json --frames 60 --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("[frame 0] [info] CONTENT: [content/scenes/sample.json] loaded scene"), std::string::npos) << r.out;
}

TEST_F(CannonCli, ValidateShippedContentIsClean) {
  Result r = RunCannon("--validate");
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(CannonCli, ValidatePrintsFileAndPathAndFails) {
  fs::path bad = dir_ / "bad.json";
  std::ofstream(bad) << R"({"objects": [{"components": [{"type": "Spinner", "_degreesPerSecond": "fast"}]}]})";
  Result r = RunCannon("--validate '" + bad.string() + "'");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find(bad.string() + ": /objects/0/components/0/_degreesPerSecond: expected a number, got \"fast\""),
            std::string::npos)
      << r.out;
}

// The component types' own rules: a moving platform whose path is too short for its turn-around and
// a wind setup pointed at an object without a WindArea, each named by file and JSON path.
TEST_F(CannonCli, ValidateReportsComponentRulesWithFileAndPath) {
  fs::path bad = dir_ / "platforms.json";
  std::ofstream(bad) << R"({"objects": [
    {"template": "content/templates/moving_platform.json", "overrides": [
      {"component": "MovingPlatformController", "fields": {"_miveDistance": 2, "_offset": [1, 0, 0]}}]},
    {"id": "plain", "name": "NotAZone"},
    {"name": "WindSetup", "components": [{"type": "WindZoneSetup", "_transform": {"ref": "plain"}}]}
  ]})";
  Result r = RunCannon("--validate '" + bad.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find(bad.string() +
                       ": /objects/0/overrides/0/fields/_miveDistance: MovingPlatformController: moving platform "
                       "path is 2 units long"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(bad.string() + ": /objects/2/components/0/_transform: WindZoneSetup: the object _transform "
                                      "names has no WindArea"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(bad.string() + ": /objects/2/components/0: WindZoneSetup: no effects holder"), std::string::npos)
      << r.out;
}

TEST_F(CannonCli, BadArgumentsFailWithAMessage) {
  for (const char* args : {"--bogus", "--level x", "--frames -1", "--input /nonexistent.json",
                           "--scene content/scenes/sample.json --level 0", "--headless --scene content/scenes/none.json",
                           "--headless --level 999 --frames 1"}) {
    Result r = RunCannon(args);
    EXPECT_NE(r.code, 0) << args;
    EXPECT_FALSE(r.out.empty()) << args;
  }
}

TEST_F(CannonCli, BadInputScriptIsRefusedBeforeTheRun) {
  fs::path in = dir_ / "in.json";
  std::ofstream(in) << R"({"events": [{"frame": 1, "key": "Enter", "action": "down"}]})";
  Result r = RunCannon("--headless --frames 3 --input '" + in.string() + "' --data-dir '" + dir_.string() + "'");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find(in.string() + ": /events/0/key: unknown key \"Enter\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[frame"), std::string::npos) << r.out;
}

// Two copies on one data folder would each rewrite prefs.json from their own memory and undo the
// other's progress: the second is refused in one line before it starts.
TEST_F(CannonCli, SecondCopyOnTheSameDataFolderIsRefused) {
  engine::DataFolderLock running(dir_.string());
  ASSERT_EQ(running.state(), engine::DataFolderLock::State::Held);
  Result r = RunCannon("--headless --frames 3 --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out, "cannon: the data folder " + dir_.string() +
                       " is in use by another copy of the game; close that copy first\n");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
}

// A folder where progress cannot be kept is said so at start, and a headless run whose saves
// failed does not exit 0; an empty --data-dir is an option error, not the player's real folder.
TEST_F(CannonCli, DataFolderThatCannotBeWrittenIsFoundAtStartAndFailsAHeadlessRun) {
  std::ofstream(dir_ / "file") << "x";
  const std::string blocked = (dir_ / "file" / "data").string();
  Result r = RunCannon("--headless --level 1 --frames 700 --input tests/data/levels/level1_win.json --data-dir '" +
                       blocked + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("[frame 0] [warning] DATA: [" + blocked + "] progress will not be kept: cannot create the folder"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("save(s) to " + blocked + "/prefs.json failed; progress was not kept"), std::string::npos)
      << r.out;

  Result empty = RunCannon("--headless --frames 3 --data-dir ''");
  EXPECT_NE(empty.code, 0) << empty.out;
  EXPECT_NE(empty.out.find("--data-dir: a folder is needed"), std::string::npos) << empty.out;
  EXPECT_EQ(empty.out.find("[frame"), std::string::npos) << empty.out;
}

// Temporary files a killed writer left are cleared at the next start; the files themselves stay.
TEST_F(CannonCli, TemporaryFilesOfAKilledWriterAreRemovedAtStart) {
  std::ofstream(dir_ / "prefs.json.tmp4242-0") << "{\"half";
  std::ofstream(dir_ / "prefs.json") << R"({"format": "cannon-prefs", "version": 1, "ints": {"Coins": 7}})";
  Result r = RunCannon("--headless --frames 3 --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp4242-0"));
  EXPECT_NE(r.out.find("removed 1 temporary file(s)"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
}

// SIGTERM ends the game promptly wherever it arrives: while loading (the process ends at once) or
// in the frame loop (the run stops at the next frame and exits 0); a FIFO as a file (which used to
// block the start for ever) is refused at once, naming it.
TEST_F(CannonCli, SigtermEndsTheGamePromptlyAtAnyMomentAndAFifoIsRefused) {
  const std::string fifo = (dir_ / "script.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result r = RunCannon("--headless --frames 3 --input '" + fifo + "' --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find(fifo + ": cannot read the file: not a regular file (a FIFO)"), std::string::npos) << r.out;

  const std::string cannon = std::string(CANNON_BINARY_DIR) + "/bin/cannon";
  const std::string data = dir_.string();
  for (int delayMs : {0, 5, 20, 60, 150, 400}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::chdir(CANNON_SOURCE_DIR) != 0) ::_exit(120);
      ::freopen("/dev/null", "w", stdout);
      ::execl(cannon.c_str(), "cannon", "--headless", "--data-dir", data.c_str(), nullptr);  // runs until stopped
      ::_exit(121);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "SIGTERM after " << delayMs << " ms did not end the game within 10 s";
      continue;
    }
    // Exit 0 from the loop, 143 from the handler, or the signal itself before main installed it.
    EXPECT_TRUE((WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + SIGTERM)) ||
                (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
        << "SIGTERM after " << delayMs << " ms: status " << status;
  }
}

// A scene path is under the project root: absolute paths, paths that leave it and links under
// content/ that lead out of it are refused before anything runs; --validate with --root reads a
// relative file under the root too.
TEST_F(CannonCli, ScenePathsStayUnderTheRootAndValidateReadsRelativeFilesThere) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root / "content" / "scenes");
  std::ofstream(root / "content" / "build.json")
      << R"({"scenes": ["content/scenes/a.json", "content/scenes/b.json"]})";
  std::ofstream(root / "content" / "scenes" / "a.json") << R"({"objects": []})";
  std::ofstream(root / "content" / "scenes" / "b.json") << R"({"objects": [{"layer": 40}]})";
  std::ofstream(dir_ / "outside.json") << R"({"objects": []})";
  fs::create_symlink(dir_ / "outside.json", root / "content" / "scenes" / "link.json");
  const std::string common = "--headless --frames 2 --data-dir '" + dir_.string() + "' --root '" + root.string() + "' ";
  for (const std::string& scene : {(dir_ / "outside.json").string(), std::string("../outside.json"),
                                   std::string("content/../../outside.json"), std::string("content/scenes/link.json")}) {
    Result r = RunCannon(common + "--scene '" + scene + "'");
    EXPECT_EQ(r.code, 2) << scene << "\n" << r.out;
    EXPECT_NE(r.out.find("cannon: --scene " + scene + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a scene path is under the project root"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[frame"), std::string::npos) << r.out;
  }
  EXPECT_EQ(RunCannon(common + "--scene content/scenes/a.json").code, 0);

  Result v = RunCannon("--root '" + root.string() + "' --validate content/scenes/b.json");
  EXPECT_EQ(v.code, 1) << v.out;
  EXPECT_NE(v.out.find("content/scenes/b.json: /objects/0/layer:"), std::string::npos) << v.out;
  // A link out of the root named to --validate is refused as the game (and a full check) refuse it.
  Result link = RunCannon("--root '" + root.string() + "' --validate content/scenes/link.json");
  EXPECT_EQ(link.code, 1) << link.out;
  EXPECT_NE(link.out.find("content/scenes/link.json: cannot read the file: it leads outside the project root"), std::string::npos)
      << link.out;
}

// A screenshot that cannot be written fails the run instead of logging "screenshot written".
TEST_F(CannonCli, ScreenshotThatCannotBeWrittenFailsTheRun) {
  Result r = RunCannon("--headless --frames 2 --screenshot /dev/full --data-dir '" + dir_.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out.find("screenshot written"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cannon: --screenshot"), std::string::npos) << r.out;
}

}  // namespace
