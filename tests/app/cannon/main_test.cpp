// Runs build/bin/cannon as a user would and checks exit codes and output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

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

}  // namespace
