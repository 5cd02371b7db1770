/*
 * Converts an absence into three gains and adds each to its stored total, clamping both the
 * product and the sum so that neither wraps.
 */
#include "template/bonus/offline_bonus_service.h"

#include <cmath>
#include <limits>

namespace {

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

OfflineBonusService::OfflineBonusService(OfflineBonusConfig config, ISavableOfflineData& savable)
    : _config(config), _savable(savable) {}

std::uint64_t OfflineBonusService::Gain(float seconds, std::uint64_t ratePerSecond) {
  const float rate = static_cast<float>(static_cast<double>(ratePerSecond));
  // At rate 1, 2.5 seconds give 2 and 3.5 seconds give 4.
  const float gain = std::nearbyint(seconds * rate);  // halves to even
  // Written as a negation so that NaN, for which every comparison is false, also returns 0 and
  // never reaches the integer cast. An infinite absence at rate 0 produces such a NaN.
  if (!(gain > 0.0f)) return 0;
  // 2^64 is exactly representable as a float; anything at or above it saturates.
  if (gain >= 18446744073709551616.0f) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(gain);
}

void OfflineBonusService::OnMissing(double secondMissing) {
  if (!(secondMissing >= 0.0)) return;
  const float s = static_cast<float>(secondMissing);
  _savable.SetGold(SaturatingAdd(_savable.Gold(), Gain(s, _config.GoldPerMissingSeconds)));
  _savable.SetDiamond(SaturatingAdd(_savable.Diamond(), Gain(s, _config.DiamondPerMissingSeconds)));
  _savable.SetScore(SaturatingAdd(_savable.Score(), Gain(s, _config.ScorePerMissingSeconds)));
}
