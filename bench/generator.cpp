// The level generator on one core: one level of difficulty 5 generated and proven (target: median
// at most 300 ms), with the generator's time (building the tries, their lab flights included) and
// the proof's time (checks, loading, the planner's chain of shots) as separate counters, and the
// sub-seeds it took. The iterations are seeds 1 to 50, so the figures are over a spread of levels;
// the counters give the median and p90 per level (the time per iteration is the mean). The
// reference in the same run proves a hand-made level of the same size (angled_cannons.json, four
// cannons) through the same proof.
//
//   taskset -c 0 build/bin/bench_generator --benchmark_enable_random_interleaving=true
//       --benchmark_repetitions=3   (one command line)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/project_root.h"
#include "engine/core/log.h"
#include "project/generator/level_generator.h"

namespace {

// The value at fraction q of the sorted values (q 0.5: the median).
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// A generator per run of a benchmark (made outside the timed loop): it owns the engine while it lives.
std::unique_ptr<generator::LevelGenerator> MakeGenerator(benchmark::State& state) {
  engine::Log::SetStdoutEnabled(false);
  std::vector<engine::Problem> problems;
  auto made = std::make_unique<generator::LevelGenerator>(bench_support::ProjectRoot(), problems);
  if (!made->ready()) state.SkipWithError("the generator could not be set up");
  return made;
}

// Seeds 1-50, one level each: the time per level (median and p90 as counters), the generator's and
// the proof's share, the sub-seeds tried.
void GenerateAndProve(benchmark::State& state) {
  auto gen = MakeGenerator(state);
  if (!gen->ready()) return;
  const int difficulty = static_cast<int>(state.range(0));
  std::uint64_t seed = 0;
  std::vector<double> level, generate, prove, tries;
  for (auto _ : state) {
    const generator::Result r = gen->Generate(1 + (seed++ % 50), difficulty);
    if (!r.ok) {
      state.SkipWithError(("no level: " + r.failure).c_str());
      return;
    }
    level.push_back((r.generateSeconds + r.proveSeconds) * 1000);
    generate.push_back(r.generateSeconds * 1000);
    prove.push_back(r.proveSeconds * 1000);
    tries.push_back(r.tries);
  }
  state.counters["level_median_ms"] = Quantile(level, 0.5);
  state.counters["level_p90_ms"] = Quantile(level, 0.9);
  state.counters["generate_median_ms"] = Quantile(generate, 0.5);
  state.counters["prove_median_ms"] = Quantile(prove, 0.5);
  state.counters["tries_median"] = Quantile(tries, 0.5);
  state.counters["tries_p99"] = Quantile(tries, 0.99);
}
BENCHMARK(GenerateAndProve)->Arg(5)->ArgName("difficulty")->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same proof of a hand-made level of the same size.
void ProveHandMadeLevel(benchmark::State& state) {
  auto gen = MakeGenerator(state);
  if (!gen->ready()) return;
  std::ifstream in(bench_support::ProjectRoot() + "/content/levels/angled_cannons.json");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  for (auto _ : state) {
    std::string refusal;
    const autoplay::LevelProof proof = gen->Prove(doc, refusal);
    if (!proof.winnable) {
      state.SkipWithError(("not winnable: " + proof.Summary() + refusal).c_str());
      return;
    }
    benchmark::DoNotOptimize(proof.shots.size());
  }
}
BENCHMARK(ProveHandMadeLevel)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
