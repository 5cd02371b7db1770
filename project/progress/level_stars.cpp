/*
 * Grades a win, loads the thresholds it is graded by, and keeps the best result of each level in
 * the preferences. The thresholds file is parsed into one table shared by the whole process,
 * filled on the first Get and kept until Reset. Check runs on a document before FromJson, which
 * relies on it. Records are keyed by the scene file's stem, so the table is searched by full path
 * but the store by stem.
 */
#include "project/progress/level_stars.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/content/data_files.h"
#include "engine/core/json_util.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "project/progress/data_rules.h"
#include "project/progress/prefs_batch.h"

namespace progress {

int StarsFor(const LevelPar& par, int shots, int coins) {
  const bool everyCoin = coins >= par.coins;
  if (shots <= par.par && everyCoin) return 3;
  // The par.coins test matters for a level without coins, where everyCoin is true for any win.
  // With par 3 and 2 coins, 9 shots and both coins give 2 stars; with par 3 and no coins, 9 shots
  // give 1.
  if (shots <= par.par + 1 || (par.coins > 0 && everyCoin)) return 2;
  return 1;
}

namespace {

bool loaded = false;
StarTable table;

}  // namespace

const StarTable& StarTable::Get() {
  if (!loaded) {
    // Set before the load, so a missing or broken file is tried once and not again on every call.
    loaded = true;
    std::optional<nlohmann::json> doc = data_rules::Load(kPath, kFormat, "STARS", "levels show no stars");
    table = doc ? FromJson(*doc) : StarTable{};
  }
  return table;
}

void StarTable::Reset() {
  loaded = false;
  table = StarTable{};
}

void StarTable::Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems) {
  data_rules::Members(doc, "", file, {"format", "comment", "levels"}, {"levels"}, problems);
  const nlohmann::json* levels = data_rules::Array(doc, "levels", "", file, problems);
  if (!levels) return;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const nlohmann::json& entry = (*levels)[i];
    const std::string path = engine::JsonPointerJoin("/levels", i);
    if (!data_rules::Members(entry, path, file, {"scene", "par", "coins"}, {"scene", "par", "coins"}, problems))
      continue;
    if (const std::string* scene = data_rules::String(entry, "scene", path, file, problems)) {
      // FromJson assigns by scene, so a repeated scene would silently replace the earlier
      // thresholds.
      if (!seen.insert(*scene).second)
        problems.push_back(engine::MakeProblem(engine::ProblemId::DuplicateMember, file,
                                               engine::JsonPointerJoin(path, "scene"), *scene));
    }
    data_rules::Int(entry, "par", path, file, 1, 1000, problems);
    data_rules::Int(entry, "coins", path, file, 0, 1000, problems);
  }
}

StarTable StarTable::FromJson(const nlohmann::json& doc) {
  StarTable t;
  // at() and get() throw on a missing member or a wrong type, hence the need for a checked
  // document.
  for (const nlohmann::json& entry : doc.at("levels"))
    t.levels_[entry.at("scene").get<std::string>()] = LevelPar{entry.at("par").get<int>(), entry.at("coins").get<int>()};
  return t;
}

std::optional<LevelPar> StarTable::Find(std::string_view scenePath) const {
  auto it = levels_.find(scenePath);
  if (it == levels_.end()) return std::nullopt;
  return it->second;
}

ENGINE_DATA_FILE(StarTable::kFormat, &StarTable::Check);

std::string StarsKey(std::string_view stem) { return "LevelStars." + std::string(stem); }
std::string ShotsKey(std::string_view stem) { return "LevelShots." + std::string(stem); }
std::string CoinsKey(std::string_view stem) { return "LevelCoins." + std::string(stem); }

std::string SceneStem(std::string_view scenePath) { return std::filesystem::path(scenePath).stem().string(); }

LevelRecord ReadRecord(std::string_view stem) {
  LevelRecord r;
  r.stars = std::clamp(engine::Prefs::GetInt(StarsKey(stem), 0), 0, 3);
  r.shots = std::max(engine::Prefs::GetInt(ShotsKey(stem), 0), 0);
  r.coins = std::max(engine::Prefs::GetInt(CoinsKey(stem), 0), 0);
  return r;
}

// Each field is merged on its own, so a record can mix several wins: stored 2 stars, 5 shots, 1
// coin and a new win of 1 star, 4 shots, 3 coins give 2, 4, 3.
LevelRecord RecordWin(std::string_view stem, int stars, int shots, int coins) {
  LevelRecord r = ReadRecord(stem);
  const bool first = !r.won();
  r.stars = std::max(r.stars, std::clamp(stars, 1, 3));
  // A stored 0 means no shot count yet; taking the minimum with it would keep 0 for good.
  r.shots = first || r.shots <= 0 ? shots : std::min(r.shots, shots);
  r.coins = std::max(r.coins, coins);
  PrefsBatch batch;
  engine::Prefs::SetInt(StarsKey(stem), r.stars);
  engine::Prefs::SetInt(ShotsKey(stem), r.shots);
  engine::Prefs::SetInt(CoinsKey(stem), r.coins);
  return r;
}

int StarTotal() {
  int total = 0;
  const auto& list = engine::SceneManager::buildList();
  // Starts at 1, as the first scene of the build list is not counted as a level.
  for (std::size_t i = 1; i < list.size(); ++i) total += ReadRecord(SceneStem(list[i])).stars;
  return total;
}

}  // namespace progress
