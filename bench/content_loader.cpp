// Cost of checking and building a level-sized scene from its JSON text (no file system).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/content_loader.h"
#include "engine/core/scene.h"

namespace {

// n root objects, each with a Spinner that references the previous object's transform, and a child.
std::string MakeScene(int n) {
  std::string s = "{\"objects\": [";
  // Each pass adds two objects, the root and its child "C", so n = 300 describes 600 objects. Only
  // roots get an id, which is their index and what the next root's "ref" names. Root 0 has no
  // predecessor and so omits "_target"; root 2 refers to id 1.
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += "{\"id\": " + std::to_string(i) + ", \"name\": \"O" + std::to_string(i) +
         "\", \"transform\": {\"position\": [" + std::to_string(i) + ", 0, 0], \"rotation\": [0, 0, 30]},"
         " \"components\": [{\"type\": \"Spinner\", \"_degreesPerSecond\": 12.5" +
         (i ? ", \"_target\": {\"ref\": " + std::to_string(i - 1) + "}" : std::string()) +
         "}], \"children\": [{\"name\": \"C\", \"transform\": {\"scale\": [2, 2, 2]}}]}";
  }
  return s + "]}";
}

void BM_CheckScene(benchmark::State& state) {
  // Built once before the loop, so the cost of assembling the string stays out of the figure.
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::content::ContentLoader::CheckSceneText(text, "bench.json"));
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CheckScene)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Creating the empty scene is inside the timed part, so the figure covers it as well as the
    // load.
    engine::Scene* scene = engine::SceneManager::CreateScene("bench");
    auto problems = engine::content::ContentLoader::LoadSceneText(text, "bench.json", *scene);
    benchmark::DoNotOptimize(problems);
    state.PauseTiming();
    // Unloading each pass keeps loaded scenes from piling up across iterations; the pause keeps
    // teardown out of the load time.
    engine::SceneManager::UnloadScene(scene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
