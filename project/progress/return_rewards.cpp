/*
 * Pays the player for coming back: a daily reward by days since the last claim, and a pot of gold
 * for time away. Get builds a single instance per data directory from the rewards config and a
 * save file, and returns null when either cannot be loaded. Update advances the time source given
 * to the missing-time detector. The pot lives in the preferences, while the detectors and the
 * daily service share the save file's store.
 */
#include "project/progress/return_rewards.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>

#include "engine/content/data_files.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "project/progress/data_rules.h"
#include "project/progress/prefs_batch.h"
#include "template/monetization/money_system.h"
#include "template/savable/save_file_error.h"

namespace progress {

std::uint64_t OfflinePot::Gold() const {
  // A negative stored value reads as an empty pot.
  return static_cast<std::uint64_t>(std::max(0, engine::Prefs::GetInt(kKey, 0)));
}

void OfflinePot::SetGold(std::uint64_t value) {
  // Gold above the cap is dropped: with a cap of 500, setting 620 stores 500. Limiting before the
  // cast also keeps the value within int.
  const int v = static_cast<int>(std::min<std::uint64_t>(value, static_cast<std::uint64_t>(std::max(0, _cap))));
  // An unchanged amount is not written again.
  if (v != engine::Prefs::GetInt(kKey, 0)) engine::Prefs::SetInt(kKey, v);
}

void RewardsConfig::Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems) {
  data_rules::Members(doc, "", file, {"format", "comment", "daily", "offlinePerSecond", "offlineCap"},
                      {"daily", "offlinePerSecond", "offlineCap"}, problems);
  data_rules::Int(doc, "offlinePerSecond", "", file, 0, 1000, problems);
  data_rules::Int(doc, "offlineCap", "", file, 0, 1000000, problems);
  const nlohmann::json* daily = data_rules::Array(doc, "daily", "", file, problems);
  if (!daily) return;
  for (std::size_t i = 0; i < daily->size(); ++i) {
    const std::string path = engine::JsonPointerJoin("/daily", i);
    if (!data_rules::Members((*daily)[i], path, file, {"day", "money"}, {"day", "money"}, problems)) continue;
    // Day 0 is the day of a claim itself: a reward there could be claimed again at once.
    data_rules::Int((*daily)[i], "day", path, file, 1, 365, problems);
    data_rules::Int((*daily)[i], "money", path, file, 1, 1000000, problems);
  }
}

RewardsConfig RewardsConfig::FromJson(const nlohmann::json& doc) {
  RewardsConfig c;
  for (const nlohmann::json& r : doc.at("daily"))
    c.daily.Rewards.push_back(DailyReward{r.at("day").get<std::int32_t>(), r.at("money").get<std::uint64_t>(), 0, 0});
  c.offline.GoldPerMissingSeconds = doc.at("offlinePerSecond").get<std::uint64_t>();
  c.potCap = doc.at("offlineCap").get<int>();
  return c;
}

ENGINE_DATA_FILE(RewardsConfig::kFormat, &RewardsConfig::Check);

// The pot takes its cap from the member _config, as the parameter has been moved from by then.
// Members initialise in declaration order, so _config must be declared before _pot.
ReturnRewards::ReturnRewards(const std::string& saveFile, RewardsConfig config, Clock clock)
    : _config(std::move(config)), _clock(std::move(clock)), _pot(_config.potCap) {
  // Comes first because the daily service and both detectors are built on this store.
  _store = std::make_unique<SavableAPI>(SavableContext{saveFile}, _file);
  _daily = std::make_unique<DailyRewardService>(*_store, kDailyId, _config.daily);
  _days = std::make_unique<DailyDetector>(*_store, kDailyId);
  _offline = std::make_unique<OfflineBonusService>(_config.offline, _pot);
  _missing = std::make_unique<MissingDetector>(*_store, _time, kLastFrameId, _clock);
  _missing->Register(_offline.get());
  // Takes the largest day, so the table need not be sorted. DailyOffer uses it to tell when the
  // table has run out.
  for (const DailyReward& r : _config.daily.Rewards) _lastDay = std::max(_lastDay, static_cast<int>(r.Day));
}

ReturnRewards::~ReturnRewards() {
  // The detector refers to the store, so it goes before the store is disposed.
  _missing.reset();
  _store->Dispose();
}

namespace {

std::unique_ptr<ReturnRewards> instance;
std::string instanceDir;
// Get tries again on each call while there is no instance, so this keeps the save error to one log
// line.
bool failedOnce = false;

}  // namespace

// The pointer belongs to this file's instance and dies on Shutdown, or on a Get after the data
// directory changed.
ReturnRewards* ReturnRewards::Get() {
  const std::string dir = engine::Prefs::DataDirectory();
  if (instance && instanceDir == dir) return instance.get();
  // The old instance closes its store before another is opened.
  instance.reset();
  instanceDir = dir;
  std::optional<nlohmann::json> doc =
      data_rules::Load(RewardsConfig::kPath, RewardsConfig::kFormat, "REWARDS", "no daily reward or offline bonus");
  if (!doc) return nullptr;
  const std::string file = (std::filesystem::path(dir) / "rewards.sav").string();
  try {
    instance = std::make_unique<ReturnRewards>(file, RewardsConfig::FromJson(*doc));
  } catch (const SaveFileError& e) {
    // A damaged save is left as it is (nothing overwrites it) and the rewards are off this run.
    if (!failedOnce) engine::Log::Errorf("REWARDS: [{}] {}; no daily reward or offline bonus this run", file, e.what());
    failedOnce = true;
  }
  return instance.get();
}

void ReturnRewards::Shutdown() {
  instance.reset();
  instanceDir.clear();
}

void ReturnRewards::Update(float deltaTime) { _time.UpdateFromMono(deltaTime); }

// More than a query: once the table has run out it restarts the count. With a last day of 7 and
// nothing left to offer, day 8 marks a claim without paying and returns 0, while an empty day 3
// leaves the count alone.
int ReturnRewards::DailyOffer() {
  const DateTime now = _clock();
  std::uint64_t sum = 0;
  for (const DailyReward& r : _daily->GetRewards(now)) sum += r.Gold;
  if (sum == 0 && _lastDay > 0 && _days->GetCurrentDay(now) > _lastDay) {
    _daily->GotReward(now);
    engine::Log::Info("REWARDS: the days since the last daily claim ran past the table; counting again from today");
  }
  return static_cast<int>(std::min<std::uint64_t>(sum, INT_MAX));
}

bool ReturnRewards::ClaimDaily(MoneySystem& wallet) {
  // Read before GotReward, which restarts the day count the offer is based on.
  const int offer = DailyOffer();
  if (offer <= 0) return false;
  _daily->GotReward(_clock());
  wallet.Add(offer);
  engine::Log::Infof("REWARDS: daily reward of ${} claimed", offer);
  return true;
}

int ReturnRewards::Pot() const { return static_cast<int>(std::min<std::uint64_t>(_pot.Gold(), INT_MAX)); }

bool ReturnRewards::CollectPot(MoneySystem& wallet) {
  const int pot = Pot();
  if (pot <= 0) return false;
  // Holds back write-through until the end of the scope, so preference changes made by the wallet
  // and the removal of the pot are saved together. Saved one by one, a kill in between could leave
  // the pot both paid and still full.
  PrefsBatch batch;
  wallet.Add(pot);
  engine::Prefs::DeleteKey(OfflinePot::kKey);
  engine::Log::Infof("REWARDS: offline bonus of ${} collected", pot);
  return true;
}

}  // namespace progress
