// Whole frames of the shipped levels in a real SDL window (OpenGL 3.3; under Xvfb that is Mesa's
// software rasteriser): input, gameplay, physics, the prediction while aiming, drawing of the level
// and the HUD, and the buffer swap. Each level replays its winning run
// (tests/data/levels/levelN_win.json) from the start panel through the win view, restarting after
// 600 frames, so the figure is the average over a whole play of the level.
//
//   xvfb-run -s "-screen 0 540x960x24" build/bin/bench_level_frames
//
// LevelFrame/level:N/fps:0 runs unpaced: the time per iteration is the time per frame (16.7 ms holds
// 60 frames per second) and the CPU time the main thread's work per frame. LevelFrame/level:N/fps:60
// runs paced by the window's frame pacer: the time per iteration is the beat (16.7 ms) and the CPU
// time what the main thread burns per frame, waiting included; the pacer's cost is how far that
// exceeds the unpaced frame's CPU. An unpaced frame at 200-300 fps is not the same frame as a paced
// one, though: it advances the game by 3-5 ms, so it runs a fixed physics step only every fourth
// frame or so and draws a different mix of states. LevelFrameFixedStep/level:N runs unpaced too but
// reports every frame as 1/60 s, so it plays exactly the paced run's frames without the waiting: the
// paced frame's CPU beyond it is what pacing costs. LevelFrameIdleGaps/level:N plays those same
// frames and, outside the timed part, sleeps after each one to the next 1/60 s beat, so every timed
// frame starts on a core that has idled as long as in the paced run: on a machine where an idle
// core wakes with cold caches (a virtual machine, a software rasteriser), the paced frame's CPU
// beyond this reference is the pacer's own cost, and the reference beyond LevelFrameFixedStep is
// the machine's price for idling. The counter "fps" is frames per wall-clock second. Skipped when
// no window can be opened.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/project_root.h"
#include "bench/support/window.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFrames = 600;

using bench_support::ProjectRoot;

// FixedStepWindow plays the frames of a 60 fps run without waiting: the reference the paced run's
// CPU per frame is compared against.
using bench_support::FixedStepWindow;
using bench_support::Window;

// A fresh play of the level with its winning run as input, paced at fps (0: unpaced; -1: unpaced
// with 1/60 s frames, see FixedStepWindow).
bool StartRun(engine::SdlPlatform& window, const std::string& root, int level, int fps) {
  static std::unique_ptr<FixedStepWindow> fixedStep;
  if (!fixedStep) fixedStep = std::make_unique<FixedStepWindow>(window);
  engine::Engine::Reset();  // forgets the build list and the loader too
  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(root, problems)) return false;
  window.SetInputSource(std::make_unique<engine::ScriptedInput>(
      engine::ScriptedInput::Load(root + "/tests/data/levels/level" + std::to_string(level) + "_win.json")));
  if (fps < 0) engine::Engine::SetPlatform(fixedStep.get());
  else engine::Engine::SetPlatform(&window);
  if (!engine::SceneManager::LoadSceneImmediate(level)) return false;
  engine::Application::SetTargetFrameRate(std::max(fps, 0));
  return true;
}

// Plays level `level` frame after frame, paced at fps (0: unpaced; -1: unpaced with 1/60 s frames;
// -2: those frames with an untimed sleep to the next 1/60 s beat after each).
void PlayFrames(benchmark::State& state, int level, int fps) {
  const bool idleGaps = fps == -2;
  if (idleGaps) fps = -1;
  engine::Log::SetStdoutEnabled(false);
  const fs::path data = fs::temp_directory_path() / "cannon_bench_level_frames";
  engine::Prefs::SetDataDirectory(data.string());
  std::string error;
  engine::SdlPlatform* window = Window(&error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const std::string root = ProjectRoot();
  if (!StartRun(*window, root, level, fps)) {
    state.SkipWithError("the level did not load");
    return;
  }
  const auto beat = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60));
  auto deadline = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Engine::RunFrame();
    if (idleGaps) {
      state.PauseTiming();
      deadline = std::max(deadline + beat, std::chrono::steady_clock::now());
      std::this_thread::sleep_until(deadline);
      state.ResumeTiming();
    }
    if (engine::Time::frameCount() >= kRunFrames) {
      state.PauseTiming();
      StartRun(*window, root, level, fps);
      state.ResumeTiming();
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  engine::Engine::Reset();
  engine::Application::SetTargetFrameRate(60);
  std::error_code ec;
  fs::remove_all(data, ec);
}

void LevelFrame(benchmark::State& state) {
  PlayFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void LevelFrameFixedStep(benchmark::State& state) { PlayFrames(state, static_cast<int>(state.range(0)), -1); }

void LevelFrameIdleGaps(benchmark::State& state) { PlayFrames(state, static_cast<int>(state.range(0)), -2); }

BENCHMARK(LevelFrame)
    ->ArgsProduct({{1, 2, 3}, {0, 60}})
    ->ArgNames({"level", "fps"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();

BENCHMARK(LevelFrameFixedStep)
    ->DenseRange(1, 3)
    ->ArgName("level")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->UseRealTime();

// 300 frames: as many as the paced run plays in its 5 s, from the same start of the level.
BENCHMARK(LevelFrameIdleGaps)
    ->DenseRange(1, 3)
    ->ArgName("level")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

}  // namespace
