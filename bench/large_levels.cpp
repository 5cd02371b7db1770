// Levels with 10 and 100 times their objects: the shipped level plus (scale - 1) x its object count
// of static ledges (a mesh, a renderer and a box collider each, as the level's own stones are),
// standing behind the playing plane over the region the camera shows and the flights cross. So every
// copy is drawn, and every copy is a child of the level's fixed body.
//
//   xvfb-run -s "-screen 0 540x960x24" build/bin/bench_large_levels --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true      (one command line)
//
// LargeLevelWindow/level/scale: one frame in a real SDL window (under Xvfb, Mesa's software
// rasteriser, which like a phone is bound by draw calls), unpaced, every frame reported as 1/60 s,
// the autoplay player aiming and firing through the pointer input. LargeLevelHeadless: the same
// frames without drawing (physics, the prediction, gameplay). LargeLevelLoad: loading the scaled
// level from its text. Scale 1 of each is the reference of its level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/project_root.h"
#include "bench/support/window.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/sdl_platform.h"
#include "project/autoplay/autoplay_player.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFrames = 600;
const char* const kLevels[] = {"", "content/levels/updraft.json", "content/levels/finale.json"};

// Objects of the loaded level, every template copy's objects included (the HUD's too).
int LoadedObjects(const std::string& root, const std::string& path) {
  engine::Engine::Reset();
  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(root, problems)) return 0;
  if (!engine::SceneManager::LoadSceneImmediate(engine::content::ContentLoader::BuildIndexForScene(path))) return 0;
  int n = 0;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  for (int i = 0; i < scene->rootCount(); ++i)
    scene->GetRoot(i)->VisitTree(true, [&n](engine::GameObject&) {
      ++n;
      return true;
    });
  engine::Engine::Reset();
  return n;
}

// The level's text with (scale - 1) x its loaded object count of extra ledges behind the playing
// plane.
std::string ScaledLevel(const std::string& root, const std::string& path, int scale) {
  static std::map<std::string, int> counts;
  if (!counts.count(path)) counts[path] = LoadedObjects(root, path);
  std::ifstream in(root + "/" + path);
  nlohmann::json doc = nlohmann::json::parse(in);
  const int extra = (scale - 1) * counts[path];
  nlohmann::json ledges = nlohmann::json::array();
  for (int i = 0; i < extra; ++i) {
    const int col = i % 12, row = (i / 12) % 30, layer = i / 360;  // 360 to a layer, layers 1.2 apart
    const float x = -9.0f + static_cast<float>(col) * 1.6f + static_cast<float>(row % 2) * 0.8f;
    const float y = -2.0f + static_cast<float>(row) * 1.4f;
    const float z = 3.0f + static_cast<float>(layer) * 1.2f;
    ledges.push_back({{"name", "Backdrop" + std::to_string(i)},
                      {"transform", {{"position", {x, y, z}}, {"scale", {1.2, 0.5, 1.0}}}},
                      {"components",
                       {{{"type", "MeshFilter"}, {"mesh", "Cube"}},
                        {{"type", "MeshRenderer"}, {"material", {{"color", {0.5, 0.42, 0.34, 1}}}}},
                        {{"type", "BoxCollider"}}}}});
  }
  if (extra > 0) doc["objects"].push_back({{"name", "Backdrop"}, {"children", ledges}});
  return doc.dump();
}

using bench_support::FixedStepWindow;
using bench_support::Window;

std::unique_ptr<engine::IInputSource> Autoplay(int index) {
  autoplay::PlayerOptions options;
  options.firstLevel = index;
  options.lastLevel = index;
  options.stopOnLoss = false;
  return std::make_unique<autoplay::Player>(options);
}

// A fresh engine on the scaled level (loaded from its text under the level's own path).
bool Start(engine::IPlatform* platform, const std::string& level, int scale, std::string* text = nullptr) {
  engine::Engine::Reset();
  const std::string root = bench_support::ProjectRoot();
  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(root, problems)) return false;
  const int index = engine::content::ContentLoader::BuildIndexForScene(level);
  auto texts = std::make_shared<engine::content::ContentTexts>();
  texts->texts[level] = text != nullptr && !text->empty() ? *text : ScaledLevel(root, level, scale);
  if (text != nullptr) *text = texts->texts[level];
  engine::content::ContentLoader::PinTexts(texts);
  engine::Engine::SetPlatform(platform);
  return engine::SceneManager::LoadSceneImmediate(index);
}

void Frames(benchmark::State& state, bool window) {
  engine::Log::SetStdoutEnabled(getenv("BENCH_LOG") != nullptr);
  engine::Prefs::SetDataDirectory((fs::temp_directory_path() / "cannon_bench_large_levels").string());
  const std::string level = kLevels[state.range(0)];
  const int scale = static_cast<int>(state.range(1));
  std::string error;
  static std::unique_ptr<FixedStepWindow> fixed;
  static engine::HeadlessPlatform headless;
  engine::IPlatform* platform = &headless;
  engine::SdlPlatform* sdl = nullptr;
  if (window) {
    sdl = Window(&error);
    if (!sdl) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    if (!fixed) fixed = std::make_unique<FixedStepWindow>(*sdl);
    platform = fixed.get();
  }
  std::string text = ScaledLevel(bench_support::ProjectRoot(), level, scale);
  auto restart = [&] {
    if (sdl) sdl->SetInputSource(Autoplay(engine::content::ContentLoader::BuildIndexForScene(level)));
    else headless.SetInputSource(Autoplay(engine::content::ContentLoader::BuildIndexForScene(level)));
    return Start(platform, level, scale, &text);
  };
  if (!restart()) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (auto _ : state) {
    engine::Engine::RunFrame();
    if (engine::Time::frameCount() >= kRunFrames) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  engine::content::ContentLoader::PinTexts(nullptr);
  engine::Engine::Reset();
}

void LargeLevelWindow(benchmark::State& state) { Frames(state, true); }
void LargeLevelHeadless(benchmark::State& state) { Frames(state, false); }

void LargeLevelLoad(benchmark::State& state) {
  engine::Log::SetStdoutEnabled(false);
  const std::string level = kLevels[state.range(0)];
  std::string text = ScaledLevel(bench_support::ProjectRoot(), level, static_cast<int>(state.range(1)));
  static engine::HeadlessPlatform headless;
  for (auto _ : state) {
    if (!Start(&headless, level, 1, &text)) {
      state.SkipWithError("the level did not load");
      break;
    }
    state.PauseTiming();
    engine::content::ContentLoader::PinTexts(nullptr);
    engine::Engine::Reset();
    state.ResumeTiming();
  }
}

// level: 1 = updraft (build index 10), 2 = the finale.
BENCHMARK(LargeLevelWindow)->ArgsProduct({{1, 2}, {1, 10, 100}})->ArgNames({"level", "scale"})
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(LargeLevelHeadless)->ArgsProduct({{1, 2}, {1, 10, 100}})->ArgNames({"level", "scale"})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LargeLevelLoad)->ArgsProduct({{1, 2}, {1, 10, 100}})->ArgNames({"level", "scale"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
