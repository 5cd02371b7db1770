#pragma once
// Opens a content scene file (one not necessarily in the build list, or an edited copy) in a
// LevelRun, and lists the error lines a run wrote.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/support/level_run.h"

namespace content_scene {

/// Loads `relativePath` (e.g. "content/samples/pool.json") at once; false when it failed.
inline bool Load(const std::string& relativePath) {
  const int index = engine::content::ContentLoader::BuildIndexForScene(relativePath);
  return index >= 0 && engine::SceneManager::LoadSceneImmediate(index);
}

/// Loads `relativePath` after `edit` changed its JSON, as the only scene of the build list.
inline bool LoadEdited(const std::string& relativePath, const std::function<void(nlohmann::json&)>& edit) {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/" + relativePath);
  nlohmann::json doc = nlohmann::json::parse(in);
  edit(doc);
  const std::string text = doc.dump();
  engine::SceneManager::SetBuildList({relativePath});
  engine::SceneManager::SetLoader([text, relativePath](engine::Scene& scene, std::string& error) {
    auto problems = engine::content::ContentLoader::LoadSceneText(text, relativePath, scene);
    for (const auto& p : problems) error += p.ToString() + "\n";
    return problems.empty();
  });
  return engine::SceneManager::LoadSceneImmediate(0);
}

/// The texts of every error-level line of the run so far.
inline std::vector<std::string> Errors(const level_run::LevelRun& run) {
  std::vector<std::string> out;
  for (const auto& e : run.Log())
    if (e.level == engine::LogLevel::Error) out.push_back(e.text);
  return out;
}

/// The first object named `name` among the roots (and their descendants) of the loaded scenes,
/// inactive ones included.
inline engine::GameObject* Find(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::detail::VisitLoadedObjects(true, [&](engine::GameObject& o) {
    if (o.name() == name) found = &o;
    return found == nullptr;
  });
  return found;
}

}  // namespace content_scene
