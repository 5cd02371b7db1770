/*
 * Runs the level generator once for a seed and difficulty, and writes the resulting document only
 * if the result is ok. Failures go to standard error with exit code 1, and the proof summary goes
 * to standard output.
 */
#include "app/cannon/generate_run.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/atomic_file.h"
#include "project/generator/level_generator.h"

namespace generate_run {

int Run(const std::string& root, std::uint64_t seed, int difficulty, const std::string& out) {
  std::vector<engine::Problem> problems;
  generator::Result r;
  {
    generator::LevelGenerator generator(root, problems);
    // Printed before the ready test, so the reasons are already out when the run stops there.
    for (const auto& p : problems) fmt::print(stderr, "{}\n", p.ToString());
    if (!generator.ready()) return 1;
    r = generator.Generate(seed, difficulty);
  }
  if (!r.ok) {
    fmt::print(stderr, "cannon: --generate {} --difficulty {}: no level proven after {} tries; the last: {}\n", seed,
               difficulty, r.tries, r.failure);
    return 1;
  }
  std::string error;
  if (!engine::WriteFileAtomically(out, r.document, &error)) {
    fmt::print(stderr, "cannon: --out {}: {}\n", out, error);
    return 1;
  }
  // The chance is a fraction and the times are seconds, so 0.85 prints as 85 % and 1.2 as 1200 ms.
  fmt::print("{}: seed {} difficulty {}: {}, a person's chance {:.0f} % ({} tr{}; generating {:.0f} ms, proving {:.0f} ms)\n",
             out, seed, difficulty, r.proof.Summary(), r.proof.HumanChance() * 100, r.tries, r.tries == 1 ? "y" : "ies",
             r.generateSeconds * 1000, r.proveSeconds * 1000);
  if (r.tries > 1)
    fmt::print("  dropped: {} unbuilt, {} refused by the checks, {} not won, {} shortcut, {} outside the margin band\n",
               r.unbuilt, r.refused, r.unwinnable, r.shortcut, r.outOfBand);
  return 0;
}

}  // namespace generate_run
