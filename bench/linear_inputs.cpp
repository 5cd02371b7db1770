// Inputs whose cost once grew with the square of their size, each measured at two sizes ten (or
// sixteen) times apart, so the ratio of the two times shows the growth (about 10x, or 16x, when
// linear): tearing down a scene of many root objects, reading an input script of many events (its
// duplicate-member check), and reading a full save table for savable-dump --write. Each has a
// reference in the same run: creating the scene's objects, and plain JSON parsing of the same
// text without the checks.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/savable-dump/savable_json.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"

namespace {

using namespace engine;

void CreateRoots(Scene* scene, int count) {
  for (int i = 0; i < count; ++i) GameObject::Create("Root", scene);
}

// Unloading a scene of N root objects (the destroy pass compared every object with every other,
// and took each out of the root list with a search: 36 s for 100,000).
void BM_SceneTeardown(benchmark::State& state) {
  Log::SetStdoutEnabled(false);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Engine::Reset();
    Scene* scene = SceneManager::CreateScene("many");
    CreateRoots(scene, count);
    state.ResumeTiming();
    SceneManager::UnloadAll();
  }
  state.SetItemsProcessed(state.iterations() * count);
  Engine::Reset();
}
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: creating the same objects.
void BM_SceneCreateReference(benchmark::State& state) {
  Log::SetStdoutEnabled(false);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Engine::Reset();
    Scene* scene = SceneManager::CreateScene("many");
    state.ResumeTiming();
    CreateRoots(scene, count);
    state.PauseTiming();
    SceneManager::UnloadAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  Engine::Reset();
}
BENCHMARK(BM_SceneCreateReference)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string ScriptOf(int events) {
  std::string text = "{\"events\": [";
  for (int i = 0; i < events; ++i) {
    if (i > 0) text += ",\n";
    text += "{\"frame\": " + std::to_string(i) + ", \"key\": \"R\", \"action\": \"down\"}";
  }
  return text + "]}";
}

// An input script of N events, read and checked (the duplicate-member check rescanned the events
// array after each event: 205 s for the documented limit of 1,000,000).
void BM_ReadInputScript(benchmark::State& state) {
  const std::string text = ScriptOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ScriptedInput input = ScriptedInput::Parse(text, "bench.json");
    benchmark::DoNotOptimize(input);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadInputScript)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Reference: the JSON parser alone on the same text.
void BM_PlainJsonParseReference(benchmark::State& state) {
  const std::string text = ScriptOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainJsonParseReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

std::string TableOf(int entries) {
  std::string text = "{\"ints\": [";
  for (int i = 0; i < entries; ++i) {
    if (i > 0) text += ',';
    text += "{\"id\":" + std::to_string(i) + ",\"value\":" + std::to_string(i * 7) + "}";
  }
  return text + "]}";
}

// savable-dump --write's reader on a table of N entries, up to the format's full 65,535 (it added
// entries one by one through a copy of the table: over a minute for a full one).
void BM_SavableDumpReadTable(benchmark::State& state) {
  const std::string text = TableOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(savable_json::FromJson(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavableDumpReadTable)->Arg(4096)->Arg(65535)->Unit(benchmark::kMillisecond);

// Reference: the JSON parser alone on the same text.
void BM_SavableDumpParseReference(benchmark::State& state) {
  const std::string text = TableOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavableDumpParseReference)->Arg(4096)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
