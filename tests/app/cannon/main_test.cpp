// Runs build/bin/cannon as a user would and checks exit codes and output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out;  // standard output and standard error
};

Result RunCannon(const std::string& args) {
  std::string cmd = std::string("cd '") + CANNON_SOURCE_DIR + "' && '" + CANNON_BINARY_DIR + "/bin/cannon' " + args + " 2>&1";
  Result r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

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

}  // namespace
