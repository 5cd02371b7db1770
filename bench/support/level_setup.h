#pragma once
// Shared by the benchmarks that play a shipped level in process: level 1 loaded with extra static
// boxes in its geometry.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/project_root.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace bench_level {

/// A fresh engine with level 1 loaded and `extra` more static boxes in its geometry (so they are in
/// the level and in the prediction's copy), standing in two walls beside the flight plane over the
/// region the flights cross. With `drawn` each box also has a mesh and a renderer, as the level's
/// own geometry does. Runs three frames. False when the level does not load.
inline bool LoadLevel1(int extra, bool drawn) {
  engine::Engine::Reset();
  const std::string root = bench_support::ProjectRoot();
  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(root, problems)) return false;
  std::ifstream in(root + "/content/levels/level1.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  for (auto& o : doc["objects"]) {
    if (o.value("name", std::string()) != "Geometry") continue;
    for (int i = 0; i < extra; ++i) {
      const int col = i % 10, row = (i / 10) % 15;
      const float x = -8.0f + col * 1.8f + (row % 2) * 0.9f;
      const float y = -2.0f + row * 1.5f;
      const float z = ((i / 150) % 2 == 0 ? -3.0f : 3.0f) * (1.0f + 0.4f * static_cast<float>(i / 300));
      nlohmann::json components = nlohmann::json::array();
      if (drawn) {
        components.push_back({{"type", "MeshFilter"}, {"mesh", "Cube"}});
        components.push_back({{"type", "MeshRenderer"}});
      }
      components.push_back({{"type", "BoxCollider"}});
      o["children"].push_back({{"name", "Extra" + std::to_string(i)},
                               {"transform", {{"position", {x, y, z}}, {"scale", {0.8, 0.8, 0.8}}}},
                               {"components", components}});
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

}  // namespace bench_level
