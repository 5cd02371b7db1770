// The crossing strip's work per frame while the player aims: finding the stretches of a 100-point
// predicted line that cross the swept areas of 1, 3 or 10 moving parts (6 samples per step, as
// shipped). Reference in the same run: copying the line's 100 points, which the strip does once
// per frame too. The figure to compare with a 16.7 ms frame is the time per iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "project/trajectory/crossing_strip.h"

namespace {

// A launch arc like level 18's first shot: 100 points, 1/50 s apart.
std::vector<engine::Vector3> Arc() {
  std::vector<engine::Vector3> line;
  for (int i = 0; i < 100; ++i) {
    const float t = static_cast<float>(i) / 50.0f;
    line.emplace_back(4.3f * t, 9.6f * t - 4.9f * t * t, 0.0f);
  }
  return line;
}

// `n` areas along the arc: discs and swept boxes in turn, every second one crossed by the line.
std::vector<SweptArea> Areas(int n) {
  std::vector<SweptArea> areas;
  for (int i = 0; i < n; ++i) {
    SweptArea a;
    const float x = 0.8f * static_cast<float>(i);
    const float y = (i % 2 == 0) ? 9.6f * x / 4.3f - 4.9f * (x / 4.3f) * (x / 4.3f) : 30.0f;
    if (i % 4 < 2) {
      a.kind = SweptArea::Disc;
      a.a = engine::Vector3(x, y, 0);
      a.radius = 1.2f;
    } else {
      a.kind = SweptArea::SweptBox;
      a.a = engine::Vector3(x - 1, y, 0);
      a.b = engine::Vector3(x + 1, y, 0);
      a.extents = engine::Vector2(1.0f, 0.25f);
    }
    areas.push_back(a);
  }
  return areas;
}

void CrossingStretches(benchmark::State& state) {
  const std::vector<engine::Vector3> line = Arc();
  const std::vector<SweptArea> areas = Areas(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    auto stretches = CrossingStrip::Stretches(line, areas, 0.45f, 6);
    found = stretches.size();
    benchmark::DoNotOptimize(stretches.data());
  }
  state.counters["stretches"] = static_cast<double>(found);
}
BENCHMARK(CrossingStretches)->Arg(1)->Arg(3)->Arg(10)->ArgName("areas")->Unit(benchmark::kMicrosecond);

void LineCopy(benchmark::State& state) {
  const std::vector<engine::Vector3> line = Arc();
  for (auto _ : state) {
    std::vector<engine::Vector3> copy = line;
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(LineCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
