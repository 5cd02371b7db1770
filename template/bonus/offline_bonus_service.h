#pragma once
// OfflineBonusService: pays gold, diamonds and score per second of absence whenever a
// MissingDetector reports one.

#include <cstdint>

#include "template/time/missing_detector.h"

/// Amounts paid per second of absence.
struct OfflineBonusConfig {
  std::uint64_t GoldPerMissingSeconds = 0;
  std::uint64_t DiamondPerMissingSeconds = 0;
  std::uint64_t ScorePerMissingSeconds = 0;
};

/// The resource totals the bonus adds to; the game decides where they live and how they are saved.
class ISavableOfflineData {
 public:
  virtual ~ISavableOfflineData() = default;
  virtual std::uint64_t Gold() const = 0;
  virtual void SetGold(std::uint64_t value) = 0;
  virtual std::uint64_t Diamond() const = 0;
  virtual void SetDiamond(std::uint64_t value) = 0;
  virtual std::uint64_t Score() const = 0;
  virtual void SetScore(std::uint64_t value) = 0;
};

/// For game code that wants to hear of increases; nothing in the template calls it.
class IOfflineBonusUpdater {
 public:
  virtual ~IOfflineBonusUpdater() = default;
  virtual void OnIncreaseGold(std::uint64_t amount) = 0;
  virtual void OnIncreaseDiamond(std::uint64_t amount) = 0;
  virtual void OnIncreaseScore(std::uint64_t amount) = 0;
};

/// Register with a MissingDetector to be paid on each absence. Each gain is the absence (as a
/// 32-bit float) times the rate (as a 32-bit float), rounded to the nearest integer with halves to
/// even; gains and totals saturate at the largest unsigned 64-bit value instead of wrapping. `savable`
/// must outlive the service.
class OfflineBonusService : public IMissingHandler {
 public:
  OfflineBonusService(OfflineBonusConfig config, ISavableOfflineData& savable);

  /// Adds the bonus for `secondMissing` seconds to gold, then diamonds, then score; nothing for a
  /// negative (or not-a-number) absence.
  void OnMissing(double secondMissing) override;

  /// The gain for `seconds` of absence at `ratePerSecond`, as OnMissing computes it.
  static std::uint64_t Gain(float seconds, std::uint64_t ratePerSecond);

 private:
  OfflineBonusConfig _config;
  ISavableOfflineData& _savable;
};
