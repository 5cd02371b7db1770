#pragma once
// The proof that a level can be won: the shot planner's chain of shots from the level's first
// cannon to the finish platform, worked out on the level as it stands after loading, without
// playing it.
//
// From the cannon that holds the projectile, PlanShot chooses a shot; the cannon it reaches is
// taken as the next one (the cannons already left count as visited, as in play), until a shot
// reaches the finish. A moving target cannon is taken where the chosen shot meets it (it stops
// there for good in play); it is moved there for the rest of the proof and put back after. Every
// shot is planned from the level's opening moment: the planner's release delays (up to about 4 s)
// cover the motion of what moves, and the real autoplay run (`--autoplay`) remains the proof
// through the input path.
//
// The level is not played and not changed: the cannons are not turned, the prediction's hidden ball
// is put back, the moved target cannons too.

#include <string>
#include <vector>

#include "project/autoplay/shot_planner.h"

namespace autoplay {

/// One shot of the chain.
struct ProofShot {
  std::string from;    ///< the firing cannon
  std::string to;      ///< the cannon reached, or "finish"
  double margin = 0;   ///< share of the swept directions that reach `to`
  float degrees = 0;   ///< the chosen drag direction
  int delayFrames = 0; ///< the chosen release delay
  float windowDegrees = 0;  ///< width of the run of neighbouring directions around the chosen one
};

struct LevelProof {
  bool winnable = false;
  bool notALevel = false;  ///< the scene has no cannon manager (e.g. a menu scene): nothing to prove
  std::vector<ProofShot> shots;  ///< the chain (up to the shot that failed, when not winnable)
  /// Why the level cannot be won, naming the object: e.g. "Cannon C finds no direction that
  /// reaches a cannon or the finish". Empty when winnable.
  std::string reason;

  /// The smallest margin of the chain (0 without shots).
  double tightestMargin() const;
  /// "winnable in 3 shots, tightest margin 9.7 %", or the reason.
  std::string Summary() const;
  /// How likely a person is to make every shot of the chain at the first attempt, when a drag's
  /// direction is off from the chosen one by a normal error of `sigmaDegrees`: per shot the chance
  /// to stay inside the chosen run of reaching directions (aimed at its middle), multiplied over the
  /// shots. Release timing is not in it (it matters only when something moves). 0 when not winnable.
  double HumanChance(double sigmaDegrees = 3.0) const;
};

/// Proves the active level scene (loaded, its objects started). A level without a finish platform
/// (an object tagged "FinishPlatform") or without a first cannon is not winnable, with that as its
/// reason; a scene without a cannon manager is not a level.
LevelProof ProveActiveLevel(const PlanOptions& options = {});

}  // namespace autoplay
