// Every scene file under content/ (levels, the first scene, samples, experiments, the defence
// field) has a camera, so that whatever `cannon --scene` opens shows something.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "tests/support/level_run.h"

namespace {

namespace fs = std::filesystem;

// Walks content/ recursively and keeps each .json file whose top level is an object with an
// "objects" key. The paths come back relative to the source root with forward slashes, the form
// LoadSceneFile is given below.
std::vector<std::string> SceneFiles() {
  std::vector<std::string> out;
  const fs::path root(CANNON_SOURCE_DIR);
  for (const auto& e : fs::recursive_directory_iterator(root / "content")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    // With exceptions turned off, malformed text parses to a discarded value; is_object() is false
    // for it, so the file is passed over.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("objects")) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  return out;
}

TEST(SceneFiles, EverySceneHasACamera) {
  level_run::LevelRun run;  // the content loader, a fresh engine
  const std::vector<std::string> files = SceneFiles();
  // Keeps the test from passing on an empty or nearly empty list, where the loop would check next
  // to nothing.
  ASSERT_GT(files.size(), 10u);
  for (const std::string& file : files) {
    engine::Scene* scene = engine::SceneManager::CreateScene("camera check " + file);
    const auto problems = engine::content::ContentLoader::LoadSceneFile(file, *scene);
    // problems[0] is read only when the assertion fails, so the list is not empty there.
    ASSERT_TRUE(problems.empty()) << file << ": " << problems[0].ToString();
    bool camera = false;
    // The search ends at the first root whose hierarchy holds a Camera.
    for (int i = 0; i < scene->rootCount() && !camera; ++i)
      camera = !scene->GetRoot(i)->GetComponentsInChildren<engine::Camera>(true).empty();
    EXPECT_TRUE(camera) << file << " has no Camera: `cannon --scene " << file << "` would show black";
    engine::SceneManager::UnloadScene(scene);
  }
}

}  // namespace
