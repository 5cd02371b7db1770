#pragma once
// cannon --generate SEED --difficulty D --out FILE: a generated level (project/generator/), proven
// before it is written, saved as a level file a designer can open with --scene and finish by hand.

#include <cstdint>
#include <string>

namespace generate_run {

/// Generates, proves and writes the level (atomically); prints one line with its proof, its tries
/// and the time spent. Returns the exit code: 0, or 1 (the reason printed) when no try was proven
/// or the file cannot be written.
int Run(const std::string& root, std::uint64_t seed, int difficulty, const std::string& out);

}  // namespace generate_run
