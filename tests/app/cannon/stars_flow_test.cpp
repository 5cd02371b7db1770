// Stars in play: the game playing itself from a fresh data folder keeps each won level's stars,
// shots and coins in the preferences file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "tests/support/run_cannon.h"
#include "tests/support/test_scenes.h"

namespace {

TEST(StarsFlow, AutoplayWinningLevelsOneToThreeLeavesTheirRecords) {
  test_support::TempDir dir;
  // 1800 frames: three levels won and their win views shown and pressed, level 4 opened.
  const test_support::CannonRun r =
      test_support::RunCannon("--headless --autoplay --frames 1800 --data-dir '" + dir.path() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("loaded scene \"finish_slowdown\""), std::string::npos) << r.out;
  std::ifstream in(dir.path() + "/prefs.json");
  const nlohmann::json ints = nlohmann::json::parse(in)["ints"];
  struct Expect {
    const char* stem;
    int stars, shots, coins;
  };
  // Autoplay fires par shots and takes the coins its arcs happen to cross (5 of level 2's 6).
  for (const Expect& e : {Expect{"level1", 3, 3, 0}, Expect{"level2", 2, 3, 5}, Expect{"coin_detour", 2, 3, 0}}) {
    SCOPED_TRACE(e.stem);
    EXPECT_EQ(ints.value(std::string("LevelStars.") + e.stem, -1), e.stars);
    EXPECT_EQ(ints.value(std::string("LevelShots.") + e.stem, -1), e.shots);
    EXPECT_EQ(ints.value(std::string("LevelCoins.") + e.stem, -1), e.coins);
  }
  EXPECT_FALSE(ints.contains("LevelStars.finish_slowdown"));
  // The main flow's keys are the ones the level flow always wrote.
  EXPECT_EQ(ints.value("CurrentScene", -1), 4);
  EXPECT_EQ(ints.value("TotalFinishedScenes", -1), 4);
  EXPECT_EQ(ints.value("PlayerMoney", -1), 600);
}

// The rewards' save store outlives the scenes: a run ends it while its data folder is still there
// and held, so a proving run, whose fresh folder goes at exit, ends without a failed last write.
TEST(StarsFlow, TheRewardsStoreWritesItsLastSaveBeforeTheDataFolderGoes) {
  const test_support::CannonRun r = test_support::RunCannon("--headless --autoplay --levels 1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
}

TEST(StarsFlow, ShotsOfALostAttemptCountTowardsTheRetriedWin) {
  test_support::TempDir dir;
  // A run of level 1 in which two shots were already fired in lost attempts (as a retry finds the
  // store); autoplay then wins it in par shots, and the win counts all five.
  std::ofstream(dir.path() + "/prefs.json")
      << R"({"format": "cannon-prefs", "version": 1, "ints": {"StarsRunScene": 1, "StarsRunShots": 2}})";
  const test_support::CannonRun r =
      test_support::RunCannon("--headless --autoplay --frames 560 --data-dir '" + dir.path() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(dir.path() + "/prefs.json");
  const nlohmann::json ints = nlohmann::json::parse(in)["ints"];
  EXPECT_EQ(ints.value("LevelShots.level1", -1), 5);
  EXPECT_EQ(ints.value("LevelStars.level1", -1), 1);
  // Level 2 opened after the win and started a run of its own.
  EXPECT_EQ(ints.value("StarsRunScene", -1), 2);
  EXPECT_EQ(ints.value("StarsRunShots", -1), 0);
}

}  // namespace

namespace {

std::vector<nlohmann::json> Events(const std::string& dir) {
  std::vector<nlohmann::json> out;
  for (const std::string& line : test_support::ReadLines(dir + "/analytics.jsonl")) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Level 10 is stored; the map replays level 2 and the replay is won. Progress never moves back and
// analytics reports the stored level, as for every win below the stored level.
TEST(MapReplay, WinningLevelTwoFromTheMapWithLevelTenStoredKeepsTheStoredLevel) {
  test_support::TempDir dir;
  std::ofstream(dir.path() + "/prefs.json")
      << R"({"format": "cannon-prefs", "version": 1, "ints": {"CurrentScene": 10, "TotalFinishedScenes": 10}})";
  // The first scene opens level 10; a tap starts it, the map button opens the map (its first
  // row: levels 1 to 5 at 360 x 640) and a tap on cell 2 loads level 2.
  std::ofstream(dir.path() + "/map.json") << R"({"screen": [360, 640], "events": [
    {"frame": 8, "pointer": "tap", "x": 180, "y": 300},
    {"frame": 30, "pointer": "tap", "x": 329, "y": 565},
    {"frame": 40, "pointer": "tap", "x": 114, "y": 468}]})";
  test_support::CannonRun map = test_support::RunCannon("--headless --window 360x640 --level 0 --frames 60 --input '" +
                                                        dir.path() + "/map.json' --data-dir '" + dir.path() + "'");
  ASSERT_EQ(map.code, 0) << map.out;
  EXPECT_NE(map.out.find("MAP: level 2 chosen on the map"), std::string::npos) << map.out;
  EXPECT_NE(map.out.find("loaded scene \"level2\""), std::string::npos) << map.out;

  // The replay, won and NEXT pressed (the scripted win of level 2, then NEXT at 540 x 960).
  std::ifstream winFile(std::string(CANNON_SOURCE_DIR) + "/tests/data/levels/level2_win.json");
  nlohmann::json win = nlohmann::json::parse(winFile);
  win["events"].push_back({{"frame", 720}, {"pointer", "tap"}, {"x", 270}, {"y", 342}});
  std::ofstream(dir.path() + "/win.json") << win.dump();
  test_support::CannonRun replay = test_support::RunCannon("--headless --level 2 --frames 760 --input '" + dir.path() +
                                                           "/win.json' --data-dir '" + dir.path() + "'");
  ASSERT_EQ(replay.code, 0) << replay.out;
  EXPECT_NE(replay.out.find("STARS: level \"level2\" won"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("loaded scene \"updraft\" (build index 10"), std::string::npos) << replay.out;

  std::ifstream in(dir.path() + "/prefs.json");
  const nlohmann::json ints = nlohmann::json::parse(in)["ints"];
  EXPECT_EQ(ints.value("CurrentScene", -1), 10);          // never moves back
  EXPECT_EQ(ints.value("TotalFinishedScenes", -1), 11);   // the shown number rises on every win
  EXPECT_EQ(ints.value("LevelStars.level2", -1), 2);

  // Every start and the finish report the stored level, 10, the replay of level 2 included.
  std::vector<std::pair<std::string, int>> reported;
  for (const nlohmann::json& e : Events(dir.path())) reported.emplace_back(e["event"], e["level"]);
  const std::vector<std::pair<std::string, int>> expected = {
      {"level_started", 10}, {"level_started", 10},  // level 10 opened, then the replay of level 2
      {"level_started", 10},                         // the second run opens level 2 again
      {"level_complete", 10}, {"level_started", 10}};
  EXPECT_EQ(reported, expected);
}

}  // namespace

namespace {

// The last level's win opens the ending over the win view; its NEXT is the win view's NEXT.
TEST(Ending, TheLastLevelsWinEndsOnTheFinishedPanelWhoseNextCountsTheWin) {
  test_support::TempDir dir;
  std::ifstream buildFile(std::string(CANNON_SOURCE_DIR) + "/content/build.json");
  const int last = static_cast<int>(nlohmann::json::parse(buildFile)["scenes"].size()) - 1;  // the finale
  std::ofstream(dir.path() + "/prefs.json") << R"({"format": "cannon-prefs", "version": 1, "ints": {"CurrentScene": )"
                                            << last << R"(, "TotalFinishedScenes": )" << last << "}}";
  std::ifstream winFile(std::string(CANNON_SOURCE_DIR) + "/tests/data/levels/finale_win.json");
  nlohmann::json win = nlohmann::json::parse(winFile);
  win["events"].push_back({{"frame", 2000}, {"pointer", "tap"}, {"x", 270}, {"y", 302}});
  std::ofstream(dir.path() + "/win.json") << win.dump();
  const test_support::CannonRun r = test_support::RunCannon("--headless --level " + std::to_string(last) +
                                                            " --frames 2010 --input '" + dir.path() + "/win.json' --data-dir '" +
                                                            dir.path() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::size_t ending = r.out.find("UI: the ending appears: every level is finished");
  ASSERT_NE(ending, std::string::npos) << r.out;
  EXPECT_LT(r.out.find("UI: the win view appears"), ending);
  // NEXT: the win counted and reported as any other, the pointer past the end, a random level.
  std::ifstream in(dir.path() + "/prefs.json");
  const nlohmann::json ints = nlohmann::json::parse(in)["ints"];
  EXPECT_EQ(ints.value("CurrentScene", -1), last + 1);
  EXPECT_EQ(ints.value("TotalFinishedScenes", -1), last + 1);
  const std::vector<nlohmann::json> events = Events(dir.path());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1]["event"], "level_complete");
  EXPECT_EQ(events[1]["level"], last);
  EXPECT_EQ(events[2]["event"], "level_started");
  EXPECT_EQ(events[2]["level"], last + 1);
}

TEST(Ending, OtherLevelsWinWithoutIt) {
  test_support::TempDir dir;
  const test_support::CannonRun r = test_support::RunCannon("--headless --level 1 --frames 700 --input "
                                                            "tests/data/levels/level1_win.json --data-dir '" + dir.path() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("UI: the win view appears"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("the ending appears"), std::string::npos) << r.out;
}

}  // namespace
