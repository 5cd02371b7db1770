// cannon --soak, run as a program over a small build list of its own.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exercises --soak on a small project tree that each test builds in the temporary folder. SetUp
// writes two loadable scenes, BuildList names the scenes to visit, and Cannon runs the program on
// that tree and returns its exit code with stdout and stderr together. BuildList has to be called
// before Cannon, because SetUp leaves no build list behind. TearDown deletes the tree with its
// data folder and captured output.
struct CannonRun {
  int exitCode;
  std::string out;
};

class SoakRun : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("cannon_soak_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name holds the process id and the test name, so tests running side by side stay
    // apart; this clears leftovers of an earlier process that had the same id.
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "scenes");
    Write("content/scenes/first.json", R"({"objects": [{"name": "Root", "children": [{"name": "Child"}]}]})");
    Write("content/scenes/second.json", R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"position": [1, 2, 3]}}]})");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  void BuildList(const std::string& scenes) { Write("content/build.json", R"({"scenes": [)" + scenes + "]}"); }

  CannonRun Cannon(const std::string& args) {
    const fs::path out = root_ / "out.txt";
    // The order of the redirections matters: 2>&1 comes after the file, so error output joins it
    // there instead of going to the test's own output.
    const std::string command = std::string(CANNON_BINARY_DIR) + "/bin/cannon --root " + root_.string() +
                                " --data-dir " + (root_ / "data").string() + " " + args + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return CannonRun{WEXITSTATUS(status), s.str()};
  }

  fs::path root_;
};

TEST_F(SoakRun, CleanRunVisitsEveryScenePassesAndReportsItsFigures) {
  BuildList(R"("content/scenes/first.json", "content/scenes/second.json")");
  const CannonRun r = Cannon("--headless --soak 1200 --seed 3");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // 1200 frames over two scenes: a change every 120 frames, so the initial load and ten more.
  EXPECT_NE(r.out.find("soak: frames run 1200 of 1200, scene loads 11, error lines 0, peak memory "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("soak: passed"), std::string::npos) << r.out;
}

TEST_F(SoakRun, SceneThatFailsToLoadIsAnErrorLineAndFailsTheRun) {
  // The JSON is well formed and only the component type is unknown, so the failure comes from
  // loading the scene, not from parsing the file.
  Write("content/scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})");
  BuildList(R"("content/scenes/first.json", "content/scenes/broken.json")");
  const CannonRun r = Cannon("--headless --soak 600");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("soak: FAILED: "), std::string::npos) << r.out;
  // Besides its verdict, the report repeats the offending log line, indented and with its frame
  // number.
  EXPECT_NE(r.out.find("soak:   [frame "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NoSuchComponent"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("soak: passed"), std::string::npos) << r.out;
}

TEST_F(SoakRun, SoakTakesNoScriptedInputOrFrameLimit) {
  BuildList(R"("content/scenes/first.json")");
  Write("input.json", R"({"events": []})");
  // The build list and the script both exist, which leaves the combination of options as the thing
  // to refuse.
  EXPECT_NE(Cannon("--headless --soak 10 --input " + (root_ / "input.json").string()).exitCode, 0);
  EXPECT_NE(Cannon("--headless --soak 10 --frames 5").exitCode, 0);
}

}  // namespace
