// One headless frame of level 1 while nothing happens (the start panel waits for its first touch):
// every step of the frame loop, the default world's physics step and the frame's finds (the event
// system, the UI check), with N idle objects added to the level's geometry: static boxes with a
// mesh, a renderer and a collider, as the level's own parts are, so they are in the prediction's
// copy too (bench/support/level_setup.h). An idle object must cost a frame nothing: the reference of
// HeadlessFrame/idle_objects:N is HeadlessFrame/idle_objects:100 (the target is at most 2x at
// 10,000).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/level_setup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

namespace fs = std::filesystem;

void HeadlessFrame(benchmark::State& state) {
  engine::Log::SetStdoutEnabled(false);
  engine::Prefs::SetDataDirectory((fs::temp_directory_path() / "cannon_bench_headless_frame").string());
  if (!bench_level::LoadLevel1(static_cast<int>(state.range(0)), true)) {
    state.SkipWithError("level 1 did not load");
    return;
  }
  for (auto _ : state) engine::Engine::RunFrame();
  engine::Engine::Reset();
}

BENCHMARK(HeadlessFrame)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("idle_objects")->Unit(benchmark::kMicrosecond);

}  // namespace
