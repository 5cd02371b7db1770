// The daily reward and the offline bonus as the game uses them, driven by a fake clock over ten
// days, across restarts of the app (a new ReturnRewards on the same save file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/content/data_files.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "project/progress/return_rewards.h"
#include "project/progress/reward_panels.h"
#include "template/monetization/money_system.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_run.h"
#include "tests/support/test_scenes.h"

namespace {

using progress::ReturnRewards;
using progress::RewardsConfig;

constexpr std::int64_t kStart = 638'712'864'000'000'000;  // a midnight
constexpr std::int64_t kHour = DateTime::TicksPerHour;
constexpr std::int64_t kDay = DateTime::TicksPerDay;

RewardsConfig Shipped() {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/content/data/rewards.json");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<engine::Problem> problems;
  auto doc = engine::content::DataFiles::Read(text.str(), "rewards.json", RewardsConfig::kFormat, problems);
  EXPECT_TRUE(doc) << (problems.empty() ? "" : problems[0].ToString());
  return doc ? RewardsConfig::FromJson(*doc) : RewardsConfig{};
}

class ReturnRewardsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    wallet_ = engine::GameObject::Create("System")->AddComponent<MoneySystem>();
  }
  void TearDown() override {
    rewards_.reset();
    EngineTest::TearDown();
  }
  // A run of the app: a new instance on the same save file, one frame at the current time.
  void StartApp(RewardsConfig config = Shipped()) {
    rewards_.reset();
    rewards_ = std::make_unique<ReturnRewards>(dataDir_.path() + "/rewards.sav", config, [this] { return DateTime{now_}; });
    rewards_->Update(1.0f / 60);
  }
  // Frames at 60 per second for `seconds` of play.
  void Play(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      now_ += DateTime::TicksPerSecond / 60;
      rewards_->Update(1.0f / 60);
    }
  }
  test_support::ScopedDataDirectory dataDir_;
  MoneySystem* wallet_ = nullptr;
  std::unique_ptr<ReturnRewards> rewards_;
  std::int64_t now_ = kStart;
};

TEST_F(ReturnRewardsTest, TenDaysOfClaimsGapsAndAbsences) {
  // Day 0, first start ever: no daily reward (a day-0 reward could be claimed again at once) and
  // no absence yet.
  StartApp();
  EXPECT_EQ(rewards_->DailyOffer(), 0);
  EXPECT_FALSE(rewards_->ClaimDaily(*wallet_));
  EXPECT_EQ(rewards_->Pot(), 0);
  Play(60);
  EXPECT_EQ(rewards_->Pot(), 0);

  // Day 1, after an absence of about a day: the day-1 reward, and a full pot (300 at most).
  now_ = kStart + 1 * kDay;
  StartApp();
  EXPECT_EQ(rewards_->Pot(), 300);
  EXPECT_TRUE(rewards_->CollectPot(*wallet_));
  EXPECT_EQ(rewards_->DailyOffer(), 150);
  EXPECT_TRUE(rewards_->ClaimDaily(*wallet_));
  EXPECT_EQ(wallet_->PlayerMoney(), 450);
  EXPECT_EQ(rewards_->DailyOffer(), 0);  // claimed: day 0 again
  EXPECT_FALSE(rewards_->ClaimDaily(*wallet_));

  // An absence of one hour the same day: 3600 s at $1 a second, into a pot that holds 300.
  Play(10);
  now_ += kHour;
  StartApp();
  EXPECT_EQ(rewards_->Pot(), 300);
  EXPECT_EQ(rewards_->DailyOffer(), 0);  // 1 h after the claim rounds to day 0
  EXPECT_TRUE(rewards_->CollectPot(*wallet_));
  EXPECT_EQ(wallet_->PlayerMoney(), 750);
  EXPECT_EQ(rewards_->Pot(), 0);
  EXPECT_EQ(engine::Prefs::GetInt("OfflinePot", -1), -1);

  // Days 2 and 3: claims on following days, each the day-1 reward.
  for (int day : {2, 3}) {
    now_ = kStart + day * kDay;
    StartApp();
    EXPECT_EQ(rewards_->DailyOffer(), 150) << "day " << day;
    EXPECT_TRUE(rewards_->ClaimDaily(*wallet_));
    rewards_->CollectPot(*wallet_);
  }
  EXPECT_EQ(wallet_->PlayerMoney(), 750 + 2 * 150 + 2 * 300);

  // A gap of three days (day 6): the day-3 reward, and an absence of 3 days fills the pot to its
  // cap once, not three days' worth.
  now_ = kStart + 6 * kDay;
  StartApp();
  EXPECT_EQ(rewards_->Pot(), 300);
  EXPECT_EQ(rewards_->DailyOffer(), 100);
  EXPECT_TRUE(rewards_->ClaimDaily(*wallet_));

  // 36 hours later (day 7.5): 1.5 days round to 2, the day-2 reward.
  now_ += 36 * kHour;
  StartApp();
  EXPECT_EQ(rewards_->DailyOffer(), 120);
  EXPECT_TRUE(rewards_->ClaimDaily(*wallet_));

  // 60 hours later (day 10): 2.5 rounds to 2 again (halves to even).
  now_ += 60 * kHour;
  StartApp();
  EXPECT_EQ(rewards_->DailyOffer(), 120);
  const int before = wallet_->PlayerMoney();
  EXPECT_TRUE(rewards_->ClaimDaily(*wallet_));
  EXPECT_EQ(wallet_->PlayerMoney(), before + 120);
}

TEST_F(ReturnRewardsTest, APlayerAwayLongerThanTheTableStartsItAgain) {
  StartApp();
  now_ += 9 * kDay;  // past the table's last day (7)
  StartApp();
  EXPECT_EQ(rewards_->DailyOffer(), 0);
  now_ += kDay;
  StartApp();
  EXPECT_EQ(rewards_->DailyOffer(), 150);
}

TEST_F(ReturnRewardsTest, TheBonusPaysPerSecondOfEveryAbsenceTheDetectorReports) {
  RewardsConfig big = Shipped();
  big.potCap = 1000000;
  StartApp(big);
  Play(5);
  // A stall of a second or less pays nothing; 2.5 s pays 2 (halves to even); one hour 3600.
  now_ += DateTime::TicksPerSecond;
  rewards_->Update(1.0f / 60);
  EXPECT_EQ(rewards_->Pot(), 0);
  now_ += DateTime::TicksPerSecond * 5 / 2;
  rewards_->Update(1.0f / 60);
  EXPECT_EQ(rewards_->Pot(), 2);
  now_ += kHour;
  StartApp(big);
  EXPECT_EQ(rewards_->Pot(), 3602);
  // Three days away.
  ASSERT_TRUE(rewards_->CollectPot(*wallet_));
  now_ += 3 * kDay;
  StartApp(big);
  EXPECT_EQ(rewards_->Pot(), 3 * 24 * 3600);
  // A clock set back pays nothing.
  ASSERT_TRUE(rewards_->CollectPot(*wallet_));
  now_ -= kDay;
  StartApp(big);
  EXPECT_EQ(rewards_->Pot(), 0);
}

struct BadRewards {
  const char* name;
  const char* text;
  const char* where;
};

class RewardsFileBad : public ::testing::TestWithParam<BadRewards> {};

TEST_P(RewardsFileBad, IsRefusedNamingThePlace) {
  const auto problems = engine::content::DataFiles::CheckText(GetParam().text, "content/data/rewards.json");
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0].ToString());
  EXPECT_EQ(problems[0].path, GetParam().where) << problems[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardsFileBad,
    ::testing::Values(
        BadRewards{"DayZero", R"({"format": "cannon-rewards", "daily": [{"day": 0, "money": 5}], "offlinePerSecond": 1, "offlineCap": 5})",
                   "/daily/0/day"},
        BadRewards{"NoMoney", R"({"format": "cannon-rewards", "daily": [{"day": 1, "money": 0}], "offlinePerSecond": 1, "offlineCap": 5})",
                   "/daily/0/money"},
        BadRewards{"NegativeRate", R"({"format": "cannon-rewards", "daily": [], "offlinePerSecond": -1, "offlineCap": 5})",
                   "/offlinePerSecond"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// In a level: a claim a day old and a last frame a day old open the daily panel on the second
// frame, then, once it is claimed, the welcome-back panel; their buttons pay into the wallet.
TEST(RewardPanelsInALevel, OpenOnStartOneAfterTheOtherAndPayIntoTheWallet) {
  level_run::LevelRun run;
  {
    const std::int64_t dayAgo = DateTime::Now().Ticks - kDay;
    ReturnRewards before(engine::Prefs::DataDirectory() + "/rewards.sav", Shipped(), [&] { return DateTime{dayAgo}; });
    before.DailyOffer();                 // the count starts a day ago
    before.Update(1.0f / 60);            // and so does the last frame
  }
  ReturnRewards::Shutdown();
  RewardsDriver::ResetRun();
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  DailyPanel* daily = engine::FindObjectOfType<DailyPanel>();
  OfflinePanel* offline = engine::FindObjectOfType<OfflinePanel>();
  ASSERT_NE(daily, nullptr);
  ASSERT_NE(offline, nullptr);
  EXPECT_TRUE(daily->isOpen());
  EXPECT_EQ(daily->Amount(), 150);
  EXPECT_FALSE(offline->isOpen());  // waits for the daily panel
  EXPECT_TRUE(daily->Press());
  EXPECT_FALSE(daily->isOpen());
  run.RunFrames(1);
  EXPECT_TRUE(offline->isOpen());
  EXPECT_EQ(offline->Amount(), 300);
  EXPECT_TRUE(offline->Press());
  EXPECT_EQ(engine::Prefs::GetInt("PlayerMoney"), 450);
  EXPECT_EQ(engine::Prefs::GetInt("OfflinePot", 0), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
