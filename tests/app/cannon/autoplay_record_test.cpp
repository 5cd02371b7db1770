// cannon --autoplay, --levels and --record, run as a program on the shipped content: the option
// checks, and an autoplay run of three levels recorded and replayed (same log, same analytics).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CannonRun {
  int exitCode;
  std::string out;
};

class AutoplayRun : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cannon_autoplay_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  CannonRun Cannon(const std::string& args) {
    const fs::path out = dir_ / "out.txt";
    const std::string command = std::string(CANNON_BINARY_DIR) + "/bin/cannon --root " + CANNON_SOURCE_DIR + " " +
                                args + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return CannonRun{WEXITSTATUS(status), Read(out)};
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The log without the lines only the recording session writes (the player's and the recorder's).
  static std::vector<std::string> GameLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.find("AUTOPLAY:") == std::string::npos && line.find("RECORD:") == std::string::npos)
        lines.push_back(line);
    return lines;
  }
  // Analytics events without their timestamps.
  static std::string Events(const fs::path& dataDir) {
    return std::regex_replace(Read(dataDir / "analytics.jsonl"), std::regex(R"("timestamp":"[^"]*")"), "");
  }

  fs::path dir_;
};

TEST_F(AutoplayRun, LevelRangesAreCheckedBeforeTheRun) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--headless --autoplay --levels 0", "levels are 1 to"},
      {"--headless --autoplay --levels 4-2", "the first not after the last"},
      {"--headless --autoplay --levels 1-100000", "levels are 1 to"},
      {"--headless --autoplay --levels two", "expected all, a level number or a range"},
      {"--headless --autoplay --levels 1-", "expected all, a level number or a range"},
      {"--headless --levels all", "--levels requires --autoplay"},
  };
  for (const Case& c : cases) {
    const CannonRun r = Cannon(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(AutoplayRun, RecordedAutoplayReplaysToTheSameLogAndAnalytics) {
  const fs::path timeline = dir_ / "run.json";
  const CannonRun played = Cannon("--headless --autoplay --levels 1-3 --data-dir " + (dir_ / "a").string() +
                                  " --record " + timeline.string());
  ASSERT_EQ(played.exitCode, 0) << played.out;
  EXPECT_NE(played.out.find("AUTOPLAY: summary levels=3 won=3 lost=0"), std::string::npos) << played.out;
  // Three wins, each after the win view's NEXT but the last (the run stops there).
  std::smatch last;
  ASSERT_TRUE(std::regex_search(played.out, last, std::regex(R"(\[frame (\d+)\] [^\n]*AUTOPLAY: summary)")));
  const std::string frames = last[1];

  const CannonRun replayed = Cannon("--headless --level 1 --frames " + frames + " --data-dir " +
                                    (dir_ / "b").string() + " --input " + timeline.string());
  ASSERT_EQ(replayed.exitCode, 0) << replayed.out;
  const std::vector<std::string> a = GameLines(played.out), b = GameLines(replayed.out);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), 20u);
  int shots = 0;
  for (const std::string& line : b) shots += line.find("GAME: shot from") != std::string::npos ? 1 : 0;
  EXPECT_GE(shots, 6);
  EXPECT_EQ(Events(dir_ / "a"), Events(dir_ / "b"));
  EXPECT_NE(Events(dir_ / "b").find(R"("event":"level_complete","level":2)"), std::string::npos);
}

}  // namespace
