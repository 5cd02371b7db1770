// The star rule, the thresholds file's checks and the per-level record in the preferences store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"
#include "engine/content/data_files.h"
#include "engine/core/prefs.h"
#include "project/progress/level_stars.h"
#include "project/progress/prefs_batch.h"

namespace {

using progress::LevelPar;
using progress::StarsFor;

// One row of the star rule. The braces of par hold the shots allowed at par and then the coins in
// the level, so {3, 5} means three shots and five coins; shots and coins are what the player used
// and took.
struct StarCase {
  const char* name;
  LevelPar par;
  int shots;
  int coins;
  int stars;
};

class StarRule : public ::testing::TestWithParam<StarCase> {};

// StarsFor takes no store or scene, so each row is a plain call and needs no setup.
TEST_P(StarRule, GivesTheStarsOfTheRule) {
  const StarCase& c = GetParam();
  EXPECT_EQ(StarsFor(c.par, c.shots, c.coins), c.stars);
}

// The rows pin the borders of the rule. With par 3 and 5 coins, 3 shots earn three stars only with
// all 5 coins, and 4 coins drop it to two. One shot over par still gives two stars with no coins
// at all, while two over needs every coin to keep two.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarRule,
    ::testing::Values(StarCase{"ParAndEveryCoin", {3, 5}, 3, 5, 3}, StarCase{"ParWithoutEveryCoin", {3, 5}, 3, 4, 2},
                      StarCase{"OneOverParNoCoins", {3, 5}, 4, 0, 2}, StarCase{"TwoOverParEveryCoin", {3, 5}, 5, 5, 2},
                      StarCase{"TwoOverParSomeCoins", {3, 5}, 5, 4, 1},
                      StarCase{"CoinlessLevelAtPar", {3, 0}, 3, 0, 3},
                      StarCase{"CoinlessLevelOneOver", {3, 0}, 4, 0, 2},
                      // Without coins to take, "every coin" must not hand out a second star.
                      StarCase{"CoinlessLevelTwoOver", {3, 0}, 5, 0, 1},
                      StarCase{"FewerThanParCountsAsPar", {3, 0}, 2, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is only a label for the text passed in, but it shows up in the messages: the NotJson
// case below looks for it.
std::vector<std::string> Problems(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& p : engine::content::DataFiles::CheckText(text, "content/data/stars.json")) out.push_back(p.ToString());
  return out;
}

TEST(StarTableFile, TheShippedFileChecksCleanAndNamesEveryLevel) {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/content/data/stars.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(Problems(text.str()).empty());
  std::vector<engine::Problem> problems;
  auto doc = engine::content::DataFiles::Read(text.str(), "stars.json", progress::StarTable::kFormat, problems);
  // Stops here on failure, because the next line dereferences doc.
  ASSERT_TRUE(doc);
  const progress::StarTable table = progress::StarTable::FromJson(*doc);
  const auto level2 = table.Find("content/levels/level2.json");
  ASSERT_TRUE(level2);
  EXPECT_EQ(level2->par, 3);
  EXPECT_EQ(level2->coins, 6);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* expected;  // a piece of the one problem reported
};

class StarTableBadFile : public ::testing::TestWithParam<BadFile> {};

// Exactly one problem is required, so a single mistake that also set off follow-up messages would
// fail here. The count is asserted first because problems[0] is read next.
TEST_P(StarTableBadFile, IsRefusedNamingThePlace) {
  const auto problems = Problems(GetParam().text);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find(GetParam().expected), std::string::npos) << problems[0];
}

// Places are JSON pointers counted from zero. In SceneTwice the second entry is blamed,
// /levels/1/scene, not the first one that used the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarTableBadFile,
    ::testing::Values(
        BadFile{"ParZero", R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "par": 0, "coins": 0}]})",
                "/levels/0/par"},
        BadFile{"CoinsNegative", R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "par": 2, "coins": -1}]})",
                "/levels/0/coins"},
        BadFile{"ParNotANumber", R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "par": "3", "coins": 0}]})",
                "/levels/0/par"},
        BadFile{"MissingPar", R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "coins": 0}]})", "par"},
        BadFile{"SceneTwice",
                R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "par": 1, "coins": 0}, {"scene": "a.json", "par": 1, "coins": 0}]})",
                "/levels/1/scene"},
        BadFile{"UnknownMember", R"({"format": "cannon-stars", "levels": [], "extra": 1})", "/extra"},
        BadFile{"UnknownFormat", R"({"format": "cannon-starz", "levels": []})", "/format"},
        BadFile{"NoFormat", R"({"levels": []})", "format"}, BadFile{"NotJson", R"({"format": )", "stars.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StarTableFile, TheValidatorChecksDataFilesByTheirFormat) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path root = fs::temp_directory_path() / ("cannon_stars_validate_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "content" / "data");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the validator reads the file.
  std::ofstream(root / "content" / "data" / "stars.json")
      << R"({"format": "cannon-stars", "levels": [{"scene": "a.json", "par": 0, "coins": 0}]})";
  engine::content::ContentValidator validator(root.string());
  const auto report = validator.ValidateFiles({"content/data/stars.json"});
  // Removed before the assertions, since a failed ASSERT returns at once and would leave the
  // directory behind.
  fs::remove_all(root);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].file, "content/data/stars.json");
  EXPECT_EQ(report.problems[0].path, "/levels/0/par");
}

// The preferences are one store shared by the whole process, so it is emptied on both sides of
// each test to keep records from leaking between them.
class LevelRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Prefs::DeleteAll(); }
  void TearDown() override { engine::Prefs::DeleteAll(); }
};

// RecordWin takes stars, shots, coins. Stars and coins keep the highest value and shots the
// lowest: 2, 1, 3 gives 3 stars, 5, 4, 6 gives 4 shots and 3, 1, 2 gives 3 coins. The record can
// therefore mix several wins and match none of them.
TEST_F(LevelRecordTest, AWinKeepsTheBestOfEachMeasureSeparately) {
  EXPECT_FALSE(progress::ReadRecord("level7").won());
  progress::RecordWin("level7", 2, 5, 3);
  progress::RecordWin("level7", 1, 4, 1);  // fewer shots, fewer stars and coins
  progress::RecordWin("level7", 3, 6, 2);
  const progress::LevelRecord r = progress::ReadRecord("level7");
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.shots, 4);
  EXPECT_EQ(r.coins, 3);
  // The key names are part of the save format; changing a prefix would lose the records players
  // already have.
  EXPECT_EQ(engine::Prefs::GetInt("LevelStars.level7"), 3);
  EXPECT_EQ(engine::Prefs::GetInt("LevelShots.level7"), 4);
  EXPECT_EQ(engine::Prefs::GetInt("LevelCoins.level7"), 3);
  EXPECT_FALSE(progress::ReadRecord("level8").won());
}

TEST_F(LevelRecordTest, TheThreeKeysReachTheFileInOneWrite) {
  namespace fs = std::filesystem;
  const std::string file = engine::Prefs::FilePath();
  // Written outside the batch so that the file and its "ints" object exist when they are parsed
  // below.
  engine::Prefs::SetInt("Other", 1);
  {
    // Inside a batch nothing is written; at its end all changes are.
    progress::PrefsBatch batch;
    engine::Prefs::SetInt("LevelStars.x", 2);
    std::ifstream in(file);
    const nlohmann::json onDisk = nlohmann::json::parse(in);
    EXPECT_FALSE(onDisk["ints"].contains("LevelStars.x"));
  }
  // The batch ended with the block above, so its held-back key must be on disk along with the
  // three from this win.
  progress::RecordWin("level9", 3, 3, 0);
  std::ifstream in(file);
  const nlohmann::json onDisk = nlohmann::json::parse(in);
  EXPECT_EQ(onDisk["ints"]["LevelStars.x"], 2);
  EXPECT_EQ(onDisk["ints"]["LevelStars.level9"], 3);
  EXPECT_EQ(onDisk["ints"]["LevelShots.level9"], 3);
  // Zero coins is stored as a value of its own, not left out.
  EXPECT_EQ(onDisk["ints"]["LevelCoins.level9"], 0);
  EXPECT_TRUE(engine::Prefs::WriteThrough());
}

// The values are set directly, past RecordWin, as a damaged save would hold them. Reading clamps
// them: 99 stars become 3 and -4 shots become 0.
TEST_F(LevelRecordTest, DamagedStoredValuesReadInRange) {
  engine::Prefs::SetInt("LevelStars.level1", 99);
  engine::Prefs::SetInt("LevelShots.level1", -4);
  const progress::LevelRecord r = progress::ReadRecord("level1");
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.shots, 0);
}

}  // namespace
