#pragma once
// The returning player's rewards: the template's daily reward and offline bonus services, created
// by the game over a save store of its own (rewards.sav in the data folder), and the game's pot
// for the offline bonus.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"
#include "template/bonus/daily_reward_service.h"
#include "template/bonus/offline_bonus_service.h"
#include "template/savable/local_file_interface.h"
#include "template/savable/savable_api.h"
#include "template/time/daily_detector.h"
#include "template/time/missing_detector.h"
#include "template/time/time_service.h"

class MoneySystem;

namespace progress {

/// The offline bonus's resource store: a pot of money waiting to be collected, kept in the
/// preferences store ("OfflinePot"), so collecting it is one write with the balance. The pot holds
/// at most `cap` (the bonus keeps paying on every absence; a full pot takes no more). The game has
/// no diamonds or score: those totals live in memory only and their rates are 0.
class OfflinePot : public ISavableOfflineData {
 public:
  static constexpr const char* kKey = "OfflinePot";
  explicit OfflinePot(int cap) : _cap(cap) {}
  std::uint64_t Gold() const override;
  void SetGold(std::uint64_t value) override;
  std::uint64_t Diamond() const override { return _diamond; }
  void SetDiamond(std::uint64_t value) override { _diamond = value; }
  std::uint64_t Score() const override { return _score; }
  void SetScore(std::uint64_t value) override { _score = value; }
  int cap() const { return _cap; }

 private:
  int _cap;
  std::uint64_t _diamond = 0, _score = 0;
};

/// What content/data/rewards.json configures.
struct RewardsConfig {
  DailyRewardConfig daily;    ///< gold is money; diamonds and score are unused (0)
  OfflineBonusConfig offline;  ///< money per second of absence
  int potCap = 300;
  static constexpr const char* kPath = "content/data/rewards.json";
  static constexpr const char* kFormat = "cannon-rewards";
  static void Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems);
  static RewardsConfig FromJson(const nlohmann::json& doc);
};

/// The services and their store. The game keeps one for the whole run (Get); tests make their own
/// with a fake clock. The time service is driven by `RewardsDriver` in every level's HUD, so the
/// absence detector checks every frame, as the template means it to.
class ReturnRewards {
 public:
  using Clock = std::function<DateTime()>;
  /// Save ids in the store: the daily start and the last frame's time.
  static constexpr std::uint16_t kDailyId = 1;
  static constexpr std::uint16_t kLastFrameId = 2;

  ReturnRewards(const std::string& saveFile, RewardsConfig config, Clock clock = &DateTime::Now);
  ~ReturnRewards();

  /// The game's instance over DATA-DIR/rewards.sav and content/data/rewards.json (made again when
  /// the data folder changes). nullptr when the save file cannot be read (logged once).
  static ReturnRewards* Get();
  /// Drops the game's instance (its store writes what is pending).
  static void Shutdown();

  /// One frame of the time service (the absence check).
  void Update(float deltaTime);

  /// Money the daily reward offers now (the sum of GetRewards(now)'s gold; 0 when none). When
  /// the days since the last claim run past the table, the count starts again (a claim of
  /// nothing), so a player who stayed away long gets the table from its first day again.
  int DailyOffer();
  /// Claims what DailyOffer gives: the claim is recorded (GotReward) before the money is paid,
  /// so an interrupted claim can never pay twice. False when there is nothing to claim.
  bool ClaimDaily(MoneySystem& wallet);

  /// The offline pot, and moving it into the wallet (one write of the store for both).
  int Pot() const;
  bool CollectPot(MoneySystem& wallet);

  const RewardsConfig& config() const { return _config; }

 private:
  RewardsConfig _config;
  Clock _clock;
  LocalFileInterface _file;
  std::unique_ptr<SavableAPI> _store;
  TimeService _time;
  std::unique_ptr<DailyRewardService> _daily;
  std::unique_ptr<DailyDetector> _days;  // the same start the service keeps, to read the day index
  OfflinePot _pot;
  std::unique_ptr<OfflineBonusService> _offline;
  std::unique_ptr<MissingDetector> _missing;
  int _lastDay = 0;
};

}  // namespace progress
