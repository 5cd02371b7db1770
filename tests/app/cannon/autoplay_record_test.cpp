// cannon --autoplay, --levels and --record, run as a program on the shipped content: the option
// checks, and an autoplay run of three levels recorded and replayed (same log, same analytics).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_cannon.h"
#include "tests/support/test_scenes.h"

namespace {

namespace fs = std::filesystem;

using test_support::CannonRun;
using test_support::RunCannon;

// Starts the cannon program through RunCannon and judges it by its exit code, its printed log and
// the files it leaves in its data folder. Every run that gets a data folder has its own subfolder
// of the fixture's temporary directory, so no run sees another's progress. The replay test chains
// two runs: the first writes a timeline, its log supplies the frame count for the second, and the
// filtered logs and analytics of both must then agree.
class AutoplayRun : public testing::Test {
 protected:
  static CannonRun Cannon(const std::string& args) { return RunCannon(args); }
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
    // The tags are looked for anywhere in the line, so a game line that merely quoted one of them
    // would drop out of the comparison as well.
    for (std::string line; std::getline(in, line);)
      if (line.find("AUTOPLAY:") == std::string::npos && line.find("RECORD:") == std::string::npos)
        lines.push_back(line);
    return lines;
  }
  // Analytics events without their timestamps.
  static std::string Events(const fs::path& dataDir) {
    // Only the timestamp pair is cut out; the commas around it stay, so the order of events and
    // all their other fields still count in a comparison.
    return std::regex_replace(Read(dataDir / "analytics.jsonl"), std::regex(R"("timestamp":"[^"]*")"), "");
  }

  test_support::TempDir temp_;
  // Must stay below temp_: members are initialised in declaration order, and this one reads
  // temp_.path().
  fs::path dir_ = temp_.path();
};

TEST_F(AutoplayRun, LevelRangesAreCheckedBeforeTheRun) {
  // In the first five cases the level text itself is refused: 0 and 1-100000 fall outside the
  // levels, 4-2 is reversed, and two and 1- have the wrong form. The last case has good text but
  // lacks the option it depends on.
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
    EXPECT_NE(r.code, 0) << c.args;
    // The expected fragment ends at "levels are 1 to", before the upper number, so adding levels
    // to the content does not break this test.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

// The last win of a run counts like every other: its NEXT records the level as complete (the
// analytics event, the stored progress), and the run ends at the load that press starts, before
// the loaded level plays a frame.
TEST_F(AutoplayRun, ARangeStartsAtItsFirstLevelStoredAsReachedAndEndsAtTheLoadItsLastNextStarts) {
  const CannonRun r = Cannon("--headless --autoplay --levels 2-2 --data-dir " + (dir_ / "d").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("(build index 2,"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("(build index 1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(build index 3,"), std::string::npos) << r.out;  // the last win's NEXT
  EXPECT_NE(r.out.find("AUTOPLAY: level level=2 outcome=won"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("AUTOPLAY: summary levels=1 won=1 lost=0"), std::string::npos) << r.out;
  EXPECT_NE(Read(dir_ / "d" / "prefs.json").find(R"("CurrentScene": 3)"), std::string::npos)
      << Read(dir_ / "d" / "prefs.json");
  const std::string events = Events(dir_ / "d");
  EXPECT_NE(events.find(R"("event":"level_complete","level":2)"), std::string::npos) << events;
  EXPECT_EQ(events.find(R"("event":"level_started","level":3)"), std::string::npos) << "level 3 never starts";
}

TEST_F(AutoplayRun, TheLastLevelOfTheBuildListIsRecordedAsComplete) {
  const CannonRun r = Cannon("--headless --autoplay --levels 30 --data-dir " + (dir_ / "e").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(Events(dir_ / "e").find(R"("event":"level_complete","level":30)"), std::string::npos)
      << Events(dir_ / "e");
  EXPECT_NE(Read(dir_ / "e" / "prefs.json").find(R"("CurrentScene": 31)"), std::string::npos)
      << Read(dir_ / "e" / "prefs.json");
}

// A screenshot does not cut a --levels run short: the run still ends after its last win.
TEST_F(AutoplayRun, AScreenshotOfALevelsRunIsTakenAfterItsLastWin) {
  const fs::path shot = dir_ / "won.png";
  const CannonRun r = Cannon("--headless --autoplay --levels 1 --screenshot " + shot.string() + " --data-dir " +
                             (dir_ / "s").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("AUTOPLAY: summary levels=1 won=1 lost=0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PLATFORM: screenshot written to"), std::string::npos) << r.out;
  // file_size throws when the file is missing, which fails the test too, so this one check covers
  // both existence and content.
  EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(AutoplayRun, RecordedAutoplayReplaysToTheSameLogAndAnalytics) {
  const fs::path timeline = dir_ / "run.json";
  const CannonRun played = Cannon("--headless --autoplay --levels 1-3 --data-dir " + (dir_ / "a").string() +
                                  " --record " + timeline.string());
  ASSERT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find("AUTOPLAY: summary levels=3 won=3 lost=0"), std::string::npos) << played.out;
  // Three wins, each recorded by the win view's NEXT (the run ends at the last one's load).
  std::smatch last;
  // The captured number is the frame on which the autoplay ended. [^\n]* keeps the match within
  // one line, so the number belongs to the summary and not to an earlier frame.
  ASSERT_TRUE(std::regex_search(played.out, last, std::regex(R"(\[frame (\d+)\] [^\n]*AUTOPLAY: summary)")));
  const std::string frames = last[1];

  // The replay has no --autoplay: it starts at level 1, where the recorded range began, and takes
  // its input from the timeline. The fresh data folder matters, because progress saved by the
  // first run could change what the second one does.
  const CannonRun replayed = Cannon("--headless --level 1 --frames " + frames + " --data-dir " +
                                    (dir_ / "b").string() + " --input " + timeline.string());
  ASSERT_EQ(replayed.code, 0) << replayed.out;
  const std::vector<std::string> a = GameLines(played.out), b = GameLines(replayed.out);
  EXPECT_EQ(a, b);
  // Two empty logs would be equal too; the lower bound shows that real game lines were compared.
  EXPECT_GT(a.size(), 20u);
  int shots = 0;
  for (const std::string& line : b) shots += line.find("GAME: shot from") != std::string::npos ? 1 : 0;
  EXPECT_GE(shots, 6);
  EXPECT_EQ(Events(dir_ / "a"), Events(dir_ / "b"));
  // Events returns an empty string for a missing file, so equality alone proves little; this shows
  // that the replay did record the win of level 2.
  EXPECT_NE(Events(dir_ / "b").find(R"("event":"level_complete","level":2)"), std::string::npos);
}

}  // namespace
