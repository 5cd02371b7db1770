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
