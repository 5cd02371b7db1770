#pragma once
// cannon --validate --prove [FILE...]: after the validator's checks, the shot planner's proof
// (project/autoplay/level_proof.h) on each level: the build list's levels, or the scene files given
// (a folder stands for the .json scene files under it). One line per level on standard output:
//   content/levels/level1.json: winnable in 3 shots, tightest margin 9.7 %
//   /tmp/far.json: not winnable: Cannon C finds no direction that reaches a cannon or the finish
// A scene that is not a level (no cannon manager, or one that opens another scene at its start, as
// the first scene does) is named and skipped; templates are skipped.

#include <set>
#include <string>
#include <vector>

namespace prove_run {

struct Tally {
  int proven = 0;      ///< levels proven winnable
  int unwinnable = 0;  ///< levels that cannot be won (each printed with its reason)
  int skipped = 0;     ///< scenes that are not levels
};

/// `files` as given to --validate (empty: the build list's levels), relative ones under `base`;
/// `broken` names the files the validator found problems in (they are not loaded).
Tally Prove(const std::string& root, const std::vector<std::string>& files, const std::string& base,
            const std::set<std::string>& broken);

}  // namespace prove_run
