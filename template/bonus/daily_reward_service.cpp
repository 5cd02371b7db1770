/*
 * Selects rewards by comparing each entry's Day with the detector's index for equality. GetRewards
 * records no claim, so the same rewards can come back until GotReward restarts the count.
 */
#include "template/bonus/daily_reward_service.h"

DailyRewardService::DailyRewardService(SavableAPI& savable, std::uint16_t saveId, DailyRewardConfig config)
    : _detector(savable, saveId), _config(std::move(config)) {}

std::vector<DailyReward> DailyRewardService::GetRewards(DateTime now) {
  const int day = _detector.GetCurrentDay(now);
  std::vector<DailyReward> rewards;
  for (const DailyReward& reward : _config.Rewards) {
    if (reward.Day == day) rewards.push_back(reward);
  }
  return rewards;
}

void DailyRewardService::GotReward(DateTime now) { _detector.SetCurrentDay(now); }
