/*
 * Checks which daily rewards the service offers for the time passed since the last claim. Each
 * test builds a service over a save store, fixes the starting moment with GotReward or a first
 * GetRewards, then asks again at a shifted time. Elapsed hours become a rounded day number, and
 * the rewards configured for that day are returned.
 */
#include "template/bonus/daily_reward_service.h"

#include <gtest/gtest.h>
#include <ostream>

#include "template/savable/savable_api.h"
#include "tests/template/savable/savable_test_support.h"

namespace {

constexpr std::uint16_t kId = 3;
constexpr std::int64_t kClaim = 638'712'864'000'000'000;

DateTime HoursAfterClaim(std::int64_t hours) { return DateTime{kClaim + hours * DateTime::TicksPerHour}; }

// The first value of each entry is its Day and the second its Gold. Only days 0 to 2 exist, so any
// other day yields no rewards.
DailyRewardConfig ThreeDays() {
  return DailyRewardConfig{{{0, 10, 0, 0}, {1, 20, 1, 0}, {2, 30, 2, 5}}};
}

class DailyRewardServiceTest : public testing::Test {
 protected:
  // Declared before store because store is constructed with it.
  savable_test::RecordingFileInterface file;
  SavableAPI store{{"/saves/daily.bin"}, file};
};

struct DayCase {
  std::int64_t hours;
  std::vector<std::int32_t> days;  // Day of each reward returned
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.hours << " h after the claim"; }

class DailyRewardAfterClaim : public DailyRewardServiceTest, public testing::WithParamInterface<DayCase> {};

std::vector<std::int32_t> Days(const std::vector<DailyReward>& rewards) {
  std::vector<std::int32_t> out;
  for (const auto& r : rewards) out.push_back(r.Day);
  return out;
}

}  // namespace

TEST_P(DailyRewardAfterClaim, OffersTheRewardsOfTheRoundedDay) {
  DailyRewardService service(store, kId, ThreeDays());
  service.GotReward(DateTime{kClaim});
  EXPECT_EQ(Days(service.GetRewards(HoursAfterClaim(GetParam().hours))), GetParam().days);
}

// 60 h is 2.5 days and must give day 2, so this half is not rounded up. 84 h is 3.5 days, and both
// 3 and 4 lie past the last configured day. -24 h is day -1, which has no entry either.
INSTANTIATE_TEST_SUITE_P(Hours, DailyRewardAfterClaim,
                         testing::Values(DayCase{0, {0}}, DayCase{24, {1}}, DayCase{60, {2}}, DayCase{84, {}},
                                         DayCase{-24, {}}),
                         [](const testing::TestParamInfo<DayCase>& info) {
                           // Test names may not contain a minus sign, so -24 becomes "Minus24h".
                           return (info.param.hours < 0 ? "Minus" : "") +
                                  std::to_string(std::llabs(info.param.hours)) + "h";
                         });

TEST_F(DailyRewardServiceTest, FreshSaveGivesDayZeroAndStartsTheCount) {
  DailyRewardService service(store, kId, ThreeDays());
  // With no claim stored, this call itself records the starting time; the query 24 hours later
  // therefore finds day 1.
  const auto rewards = service.GetRewards(HoursAfterClaim(0));
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0], (DailyReward{0, 10, 0, 0}));
  EXPECT_EQ(Days(service.GetRewards(HoursAfterClaim(24))), std::vector<std::int32_t>{1});
}

TEST_F(DailyRewardServiceTest, RewardsOfOneDayComeInConfigurationOrder) {
  DailyRewardService service(store, kId, DailyRewardConfig{{{1, 1, 0, 0}, {0, 2, 0, 0}, {1, 3, 0, 0}}});
  service.GotReward(DateTime{kClaim});
  const auto rewards = service.GetRewards(HoursAfterClaim(24));
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0].Gold, 1u);
  EXPECT_EQ(rewards[1].Gold, 3u);
}

TEST_F(DailyRewardServiceTest, ClaimRestartsFromZero) {
  DailyRewardService service(store, kId, ThreeDays());
  service.GotReward(DateTime{kClaim});
  service.GotReward(HoursAfterClaim(48));
  // Counted from the first claim, 48 hours would be day 2; day 0 shows that the second claim
  // replaced it.
  EXPECT_EQ(Days(service.GetRewards(HoursAfterClaim(48))), std::vector<std::int32_t>{0});
}
