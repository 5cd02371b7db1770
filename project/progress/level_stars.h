#pragma once
// Stars per level: the rule, the thresholds each level gets from its autoplay proof
// (content/data/stars.json, written by scripts/stars.py) and the per-level records kept in the
// preferences store.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"

namespace progress {

/// A level's thresholds: `par`, the shots the autoplay proof took to win it, and `coins`, the
/// coins the level holds.
struct LevelPar {
  int par = 1;
  int coins = 0;
};

/// Stars of a win (1 to 3) with `shots` shots and `coins` coins taken in the winning attempt:
///   3: at most par shots and every coin of the level;
///   2: at most par + 1 shots, or every coin of a level that has coins;
///   1: any other win.
/// `shots` counts every shot at the level since it was opened, retries included (StarsRun).
int StarsFor(const LevelPar& par, int shots, int coins);

/// The thresholds file. Read once per run; a broken file logs every problem (file and place) and
/// leaves the table empty, so levels show no stars rather than wrong ones.
class StarTable {
 public:
  static constexpr const char* kPath = "content/data/stars.json";
  static constexpr const char* kFormat = "cannon-stars";

  /// The table of kPath under the content root (read on first use).
  static const StarTable& Get();
  /// Forgets the table read, so the next Get reads the file again (tests, --watch).
  static void Reset();

  /// Checks a parsed file of kind kFormat (registered with the validator).
  static void Check(const nlohmann::json& doc, const std::string& file, std::vector<engine::Problem>& problems);
  /// Fills a table from a document that passed Check.
  static StarTable FromJson(const nlohmann::json& doc);

  /// The thresholds of the level at `scenePath` ("content/levels/level1.json").
  std::optional<LevelPar> Find(std::string_view scenePath) const;
  bool empty() const { return levels_.empty(); }

 private:
  std::map<std::string, LevelPar, std::less<>> levels_;
};

/// What the preferences store keeps per level (keys named after the level file's stem, so a
/// level keeps its record when the build order changes):
///   "LevelStars.<stem>": best stars (0 = never won), "LevelShots.<stem>": fewest shots of a win,
///   "LevelCoins.<stem>": most coins taken in one winning attempt.
struct LevelRecord {
  int stars = 0;
  int shots = 0;
  int coins = 0;
  bool won() const { return stars > 0; }
};

std::string StarsKey(std::string_view stem);
std::string ShotsKey(std::string_view stem);
std::string CoinsKey(std::string_view stem);
/// The stem of a scene path: "content/levels/level1.json" -> "level1".
std::string SceneStem(std::string_view scenePath);

/// The stored record of a level (zeros when never won).
LevelRecord ReadRecord(std::string_view stem);
/// Merges a win into the stored record (best stars, fewest shots, most coins) in one atomic write
/// of the preferences file: write-through is off while the three keys change, then the store is
/// saved once. Returns the record now stored.
LevelRecord RecordWin(std::string_view stem, int stars, int shots, int coins);
/// Stars of every level of the build list summed from the store.
int StarTotal();

}  // namespace progress
