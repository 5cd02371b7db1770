// The cost of one aiming frame in a real level: the input sample, the cannon manager's frame (pointer
// ray, turning the cannon and the projectile), the full prediction of 100 steps in the hidden scene
// and the line update. Aim/level1 is the shipped level 1; Aim/level1_plus300 is the same level with
// 300 extra static box colliders in its geometry (so they are in the level and in the prediction's
// copy), standing in two walls beside the flight plane and over the region the flights cross.
//
// The figure to compare with a 16.7 ms frame is the time per iteration (the target is 2 % of it,
// 0.33 ms); the counter "points" is the length of the last predicted line.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/project_root.h"
#include "engine/content/content_loader.h"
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

using bench_support::ProjectRoot;

bool LoadLevel(int extraColliders) {
  engine::Engine::Reset();
  const std::string root = ProjectRoot();
  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(root, problems)) return false;
  std::ifstream in(root + "/content/levels/level1.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  for (auto& o : doc["objects"]) {
    if (o.value("name", std::string()) != "Geometry") continue;
    for (int i = 0; i < extraColliders; ++i) {
      const int col = i % 10, row = (i / 10) % 15;
      const float x = -8.0f + col * 1.8f + (row % 2) * 0.9f;
      const float y = -2.0f + row * 1.5f;
      const float z = (i / 150) % 2 == 0 ? -3.0f : 3.0f;
      o["children"].push_back({{"name", "Extra" + std::to_string(i)},
                               {"transform", {{"position", {x, y, z}}, {"scale", {0.8, 0.8, 0.8}}}},
                               {"components", {{{"type", "BoxCollider"}}}}});
    }
  }
  const std::string text = doc.dump();
  engine::SceneManager::SetBuildList({"content/scenes/sample.json", "content/levels/level1.json"});
  engine::SceneManager::SetLoader([text](engine::Scene& scene, std::string& error) {
    auto p = engine::content::ContentLoader::LoadSceneText(text, "content/levels/level1.json", scene);
    for (const auto& x : p) error += x.ToString();
    return p.empty();
  });
  if (!engine::SceneManager::LoadSceneImmediate(1)) return false;
  engine::Engine::RunFrames(3);
  return true;
}

void Aim(benchmark::State& state) {
  engine::Log::SetStdoutEnabled(false);
  engine::Prefs::SetDataDirectory((fs::temp_directory_path() / "cannon_bench_aim").string());
  if (!LoadLevel(static_cast<int>(state.range(0)))) {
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

BENCHMARK(Aim)->Arg(0)->Arg(300)->ArgName("extra_colliders")->Unit(benchmark::kMicrosecond);

}  // namespace
