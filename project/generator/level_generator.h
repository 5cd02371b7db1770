#pragma once
// Generated levels: a level document (the same JSON as content/levels/*.json, read by the content
// loader like any level file) from a seed and a difficulty 1-10, out of the templates the
// hand-made levels use (cannons, the finish platform, wind zones, lava, stone, coins), in portrait
// layout (the chain climbs from the bottom of the screen).
//
// Winnable by construction: each next cannon is placed where a shot from the current one really
// flies, found by flying the prediction's own hidden ball (the level's prediction physics, its wind
// included) in a scene of the level so far; the finish where the last cannon's shot comes down.
// Stone, lava and coins are added around the solved path afterwards. Then the level is proven as
// any level: the validator's checks, the level contract, and the autoplay planner's chain of shots
// to the finish (project/autoplay/level_proof.h). A try that fails, or whose tightest margin is
// outside the difficulty's band, is dropped and the next sub-seed tried.
//
// Determinism: the random numbers are ours (prng.h); every number written is on a grid of 1/4
// (positions, sizes, forces) or a whole number, so the document is the same text byte for byte for
// the same seed and difficulty. The flights that choose the places come from the physics; a place
// is the flight's point rounded to the grid.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/data_problem.h"
#include "project/autoplay/proof_session.h"

namespace generator {

/// What a difficulty asks of a level.
struct Settings {
  int difficulty = 1;
  int cannons = 3;             ///< cannons of the chain (the finish is one more shot)
  int pointsCount = 100;       ///< predicted line length in physics steps
  double targetMargin = 0.09;  ///< the planner's tightest margin aimed at
  double marginBand = 2.0;     ///< accepted: targetMargin / band .. targetMargin * band
  double hopMin = 4.5, hopMax = 7.0;  ///< distance from a cannon to the next
  int stones = 0;              ///< stone blocks placed around the solved path
  bool lavaFloor = false;      ///< lava under the chain
  int windPercent = 0;         ///< chance of a wind zone across the chain
  int coins = 3;
  int maxGates = 0;            ///< gates added across the tightest shot while the margin is above the band
  double gateGap = 3.0;        ///< the gap of a gate (units between its two blocks)
  double gateAbove = 1.3;      ///< a proven try above targetMargin x this is gated while it may be
};
/// The settings of difficulty 1 (like levels 1-5) to 10 (like levels 26-30); clamped to 1..10.
Settings SettingsFor(int difficulty);

struct Result {
  bool ok = false;
  std::string document;  ///< the level's JSON text (ends with a newline)
  int tries = 0;         ///< sub-seeds tried, the accepted one included
  autoplay::LevelProof proof;
  double generateSeconds = 0;  ///< building the tries (flights included)
  double proveSeconds = 0;     ///< checking and proving them
  std::string failure;         ///< why the last dropped try was dropped
  /// Dropped tries by cause: no place found for a part, refused by the checks, not won by the
  /// planner, won with fewer shots than cannons (a shortcut), margin outside the band.
  int unbuilt = 0, refused = 0, unwinnable = 0, shortcut = 0, outOfBand = 0;
};

class LevelGenerator {
 public:
  /// The file name generated documents are checked and loaded as.
  static constexpr const char* kFile = "content/levels/generated.json";
  static constexpr int kMaxTries = 200;
  /// Tries after which, when none fell in the difficulty's margin band, the proven try nearest to
  /// the band is taken.
  static constexpr int kBandTries = 40;

  /// `root`: the project root (its templates and build list). Owns the engine while it lives
  /// (autoplay::ProofSession).
  LevelGenerator(const std::string& root, std::vector<engine::Problem>& problems);

  bool ready() const { return session_.ready(); }

  /// A proven level for the seed and difficulty (1-10), or !ok with the last failure after
  /// kMaxTries sub-seeds.
  Result Generate(std::uint64_t seed, int difficulty);

  /// The proof every generated level passes before it is offered: the validator's checks and the
  /// level contract (each problem refuses it, in `refusal`), then the planner must win it.
  autoplay::LevelProof Prove(const std::string& document, std::string& refusal);

 private:
  autoplay::ProofSession session_;
};

/// 64-bit FNV-1a of a text: the hash the tests keep of generated documents.
std::uint64_t Fnv1a64(const std::string& text);

}  // namespace generator
