// The cost of one aiming frame in a real level: the input sample, the cannon manager's frame (pointer
// ray, turning the cannon and the projectile), the full prediction of 100 steps in the hidden scene
// and the line update. Aim/extra_colliders:0 is the shipped level 1; Aim/extra_colliders:N is the
// same level with N extra static box colliders in its geometry (so they are in the level and in
// the prediction's copy), standing in walls beside the flight plane and over the region the
// flights cross (bench/support/level_setup.h).
//
// The figure to compare with a 16.7 ms frame is the time per iteration (the target is 2 % of it,
// 0.33 ms); the counter "points" is the length of the last predicted line.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/level_setup.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "project/managers/canon_manager.h"
#include "project/trajectory/trajectory_simulation.h"
#include "template/input/input_system.h"

namespace {

namespace fs = std::filesystem;

void Aim(benchmark::State& state) {
  engine::Log::SetStdoutEnabled(false);
  engine::Prefs::SetDataDirectory((fs::temp_directory_path() / "cannon_bench_aim").string());
  if (!bench_level::LoadLevel1(static_cast<int>(state.range(0)), false)) {
    state.SkipWithError("level 1 did not load");
    return;
  }
  auto* manager = engine::FindObjectOfType<CanonManager>();
  auto* input = engine::FindObjectOfType<InputSystem>();
  auto* prediction = engine::FindObjectOfType<TrajectorySimulation>();
  if (!manager || !input || !prediction) {
    state.SkipWithError("level 1 lacks its cannon manager, input system or prediction");
    return;
  }
  // The start panel's touch is behind us, the aiming touch is held.
  manager->_mouseClicks = 2;
  engine::InputFeed::BeginSample();
  engine::InputFeed::PointerMove(270, 480);
  engine::InputFeed::PointerDown(0);
  engine::InputFeed::EndSample(1.0f / 60.0f);
  input->Update();
  manager->Update();

  int i = 0;
  for (auto _ : state) {
    // A drag that sweeps the aim back and forth over about 60 degrees.
    const float t = static_cast<float>(i++ % 60) / 60.0f;
    engine::InputFeed::BeginSample();
    engine::InputFeed::PointerMove(270.0f + 150.0f * (t - 0.5f), 620.0f);
    engine::InputFeed::EndSample(1.0f / 60.0f);
    input->Update();
    manager->Update();
    benchmark::DoNotOptimize(prediction->points().data());
  }
  state.counters["points"] = static_cast<double>(prediction->points().size());
  engine::Engine::Reset();
}

BENCHMARK(Aim)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->ArgName("extra_colliders")->Unit(benchmark::kMicrosecond);

}  // namespace
