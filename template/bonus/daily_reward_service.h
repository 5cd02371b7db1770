#pragma once
// DailyRewardService: picks the configured rewards for the current day index, the number of days
// since the player last claimed (a DailyDetector over the save store).

#include <cstdint>
#include <vector>

#include "template/time/daily_detector.h"
#include "template/time/date_time.h"

class SavableAPI;

/// One configured reward, offered on day index `Day`.
struct DailyReward {
  std::int32_t Day = 0;
  std::uint64_t Gold = 0;
  std::uint64_t Diamonds = 0;
  std::uint64_t Score = 0;

  friend bool operator==(const DailyReward&, const DailyReward&) = default;
};

/// The reward table, in configuration order; days need not be distinct, sorted or contiguous.
struct DailyRewardConfig {
  std::vector<DailyReward> Rewards;
};

/// Computes only: paying out what GetRewards returns is the caller's business. The store must
/// outlive the service.
class DailyRewardService {
 public:
  /// The day start lives in `savable`'s signed 64-bit table under `saveId`.
  DailyRewardService(SavableAPI& savable, std::uint16_t saveId, DailyRewardConfig config);

  /// Every configured reward whose Day is today's index, in configuration order (empty when none).
  /// On a fresh save the first call makes `now` the start (day 0).
  std::vector<DailyReward> GetRewards(DateTime now);
  /// Records a claim: `now` becomes the start, so the index counts from 0 again.
  void GotReward(DateTime now);

 private:
  DailyDetector _detector;
  DailyRewardConfig _config;
};
