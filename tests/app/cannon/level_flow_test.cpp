// Runs the game headless from the first scene and checks the level flow it leaves behind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/support/run_cannon.h"
#include "tests/support/test_scenes.h"

namespace {

// Runs ten headless frames from build index 0 and checks that the game moved on to level 1, logged
// no error and wrote exactly one analytics event. RunCannonQuietly appends the program's output to
// the caller's string, which failed checks then print, and returns the exit code.
int RunCannonQuietly(const std::string& args, std::string& out) {
  test_support::CannonRun r = test_support::RunCannon(args);
  out += r.out;
  return r.code;
}

TEST(LevelFlow, FirstSceneForwardsToLevelOneAndReportsItsStartOnce) {
  test_support::TempDir dir;
  std::string out;
  ASSERT_EQ(RunCannonQuietly("--headless --level 0 --frames 10 --data-dir '" + dir.path() + "'", out), 0) << out;
  EXPECT_NE(out.find("loaded scene \"level1\" (build index 1"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  std::vector<std::string> lines = test_support::ReadLines(dir.path() + "/analytics.jsonl");
  // Stops the test here if the list is empty, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u) << out;
  nlohmann::json line = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(line["event"], "level_started");
  EXPECT_EQ(line["level"], 1);
}

}  // namespace
