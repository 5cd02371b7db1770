// Engine core costs: one frame over a scene of objects with an Update each, and starting and
// resuming many routines.
#include <benchmark/benchmark.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {

using namespace engine;

class BenchSpinner : public Component {
 public:
  float angle = 0;
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    transform()->SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::up));
  }
};

class Waiter : public Component {
 public:
  int resumed = 0;
  Routine Loop() {
    // The loop has no exit, so a started routine never finishes by itself and the number of live
    // routines stays constant while frames run.
    for (;;) {
      co_await WaitForSeconds(0.01f);
      ++resumed;
    }
  }
};

void BM_FrameWithUpdates(benchmark::State& state) {
  Engine::Reset();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) GameObject::Create("Spinner")->AddComponent<BenchSpinner>();
  // Run before the timed loop so that this one-off work doesn't count towards the per-frame
  // figure.
  Engine::RunFrame();  // Starts
  for (auto _ : state) Engine::RunFrame();
  // Counts one item per object per frame: 1000 objects over 50 frames make 50,000 items, so the
  // rate reads as updates per second.
  state.SetItemsProcessed(state.iterations() * count);
  Engine::Reset();
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StartRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh Waiter for each pass; on a reused one the endless routines would add up, and later
    // passes would start theirs beside 10,000 or more others.
    Engine::Reset();
    Waiter* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    state.ResumeTiming();
    // No frame runs in this benchmark, so the waits never elapse and resuming stays out of the
    // figure.
    for (int i = 0; i < count; ++i) w->StartRoutine(w->Loop());
    benchmark::DoNotOptimize(w->routineCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
  Engine::Reset();
}
BENCHMARK(BM_StartRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumeRoutines(benchmark::State& state) {
  Engine::Reset();
  const int count = static_cast<int>(state.range(0));
  Waiter* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
  for (int i = 0; i < count; ++i) w->StartRoutine(w->Loop());
  // This holds only while a frame advances game time by at least the 0.01 s wait; with shorter
  // frames a routine would sit some out and the item count below would be too high.
  for (auto _ : state) Engine::RunFrame();  // every routine resumes once per frame
  state.SetItemsProcessed(state.iterations() * count);
  Engine::Reset();
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
