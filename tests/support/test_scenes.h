#pragma once
// Test scenes built by code: a build list whose loader calls one builder per build index, so that a
// test scene loads exactly like a content file (objects created first, then their Awakes in
// creation order, Starts on the next frame).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace test_support {

/// Fills one scene; create objects with engine::GameObject::Create(name, &scene).
using SceneBuilder = std::function<void(engine::Scene& scene)>;

/// Makes `builders` the build list: index i is "tests/scene<i>.json", built by builders[i].
inline void UseScenes(std::vector<SceneBuilder> builders) {
  auto shared = std::make_shared<std::vector<SceneBuilder>>(std::move(builders));
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < shared->size(); ++i) paths.push_back("tests/scene" + std::to_string(i) + ".json");
  engine::SceneManager::SetBuildList(std::move(paths));
  engine::SceneManager::SetLoader([shared](engine::Scene& scene, std::string& error) {
    const int i = scene.buildIndex();
    if (i < 0 || i >= static_cast<int>(shared->size())) {
      error = "no test builder for this index";
      return false;
    }
    (*shared)[static_cast<std::size_t>(i)](scene);
    return true;
  });
}

/// Makes `file` the only scene of the build list, read from (a copy of) `text`, and loads it now the
/// way a scene change does (objects wake after their fields are set). False when the text does not
/// load; the problems are logged with the file.
inline bool LoadTextAsScene(std::string text, const std::string& file) {
  engine::SceneManager::SetBuildList({file});
  engine::SceneManager::SetLoader([text = std::move(text)](engine::Scene& scene, std::string& error) {
    const std::vector<engine::Problem> problems =
        engine::content::ContentLoader::LoadSceneText(text, scene.path(), scene);
    for (const engine::Problem& p : problems) error += p.ToString() + "\n";
    return problems.empty();
  });
  return engine::SceneManager::LoadSceneImmediate(0);
}

/// Runs one frame with the pointer at (x, y) in screen pixels and button 0 going down and/or up.
inline void PointerFrame(float x, float y, bool down, bool up) {
  engine::InputFeed::BeginSample();
  engine::InputFeed::PointerMove(x, y);
  if (down) engine::InputFeed::PointerDown(0);
  if (up) engine::InputFeed::PointerUp(0);
  engine::InputFeed::EndSample(1.0f / 60);
  engine::Engine::RunFrame();
}

/// A press at (x, y) in one frame and its release in the next.
inline void Click(float x, float y) {
  PointerFrame(x, y, true, false);
  PointerFrame(x, y, false, true);
}

/// Creates an object in `scene`, under `parent` when given.
inline engine::GameObject* MakeObject(engine::Scene& scene, std::string name, engine::GameObject* parent = nullptr) {
  engine::GameObject* obj = engine::GameObject::Create(std::move(name), &scene);
  if (parent != nullptr) obj->transform()->SetParent(parent->transform(), false);
  return obj;
}

/// A fresh directory under the system's temporary folder, removed with its contents on destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cannon-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Points the preferences store at a fresh temporary directory (empty store) for its lifetime, then
/// back at the directory it used before.
class ScopedDataDirectory {
 public:
  ScopedDataDirectory() : previous_(engine::Prefs::DataDirectory()) {
    engine::Prefs::SetDataDirectory(dir_.path());
    engine::Prefs::DeleteAll();
  }
  ~ScopedDataDirectory() { engine::Prefs::SetDataDirectory(previous_); }
  ScopedDataDirectory(const ScopedDataDirectory&) = delete;
  ScopedDataDirectory& operator=(const ScopedDataDirectory&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  std::string previous_;
  TempDir dir_;
};

/// The lines of a text file (none when it does not exist).
inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace test_support
