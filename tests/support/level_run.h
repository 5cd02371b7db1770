#pragma once
// Plays a content level headless in this process: the shipped content loader, a scripted input
// timeline, fixed 1/60 s frames. Records the log and every finish record fired on the level's bus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "template/di/mono_di.h"
#include "template/ui/finish_level_handler.h"

namespace level_run {

struct FinishRecord {
  std::int64_t frame = 0;
  bool IsWin = false;
  int AmountOfPoints = 0;
};

/// One headless play of a level. Construct, then Load..., then RunFrames.
class LevelRun {
 public:
  LevelRun() {
    dataDir_ = std::filesystem::temp_directory_path() / ("cannon_level_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::Engine::Reset();
    // Scripted pointer points are pixels of the headless default screen; an earlier test in the
    // same process may have left another size behind (Engine::Reset keeps it).
    engine::InputFeed::SetScreenSize(540, 960);
    engine::Prefs::SetDataDirectory(dataDir_.string());
    std::vector<engine::Problem> problems;
    installed_ = engine::content::ContentLoader::Install(CANNON_SOURCE_DIR, problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  }
  ~LevelRun() {
    engine::Engine::Reset();
    std::filesystem::remove_all(dataDir_);
  }

  /// Input timeline as the text of a scripted input file.
  void SetInput(const std::string& scriptText) {
    platform_ = std::make_unique<engine::HeadlessPlatform>();
    platform_->SetInputSource(
        std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Parse(scriptText, "test input")));
    engine::Engine::SetPlatform(platform_.get());
  }
  void SetInputFile(const std::string& relativePath) {
    platform_ = std::make_unique<engine::HeadlessPlatform>();
    platform_->SetInputSource(std::make_unique<engine::ScriptedInput>(
        engine::ScriptedInput::Load(std::string(CANNON_SOURCE_DIR) + "/" + relativePath)));
    engine::Engine::SetPlatform(platform_.get());
  }

  /// Input from `source` (the autoplay player, say) instead of a scripted timeline.
  void SetInputSource(std::unique_ptr<engine::IInputSource> source) {
    platform_ = std::make_unique<engine::HeadlessPlatform>();
    platform_->SetInputSource(std::move(source));
    engine::Engine::SetPlatform(platform_.get());
  }

  /// Loads a shipped level by build index.
  bool LoadLevel(int buildIndex) {
    if (!platform_) SetInput(R"({"events": []})");
    bool ok = installed_ && engine::SceneManager::LoadSceneImmediate(buildIndex);
    Listen();
    return ok;
  }

  /// Loads a level file after `edit` changed its JSON (for variants: no border, extra parts).
  bool LoadEditedLevel(const std::string& relativePath, const std::function<void(nlohmann::json&)>& edit) {
    if (!platform_) SetInput(R"({"events": []})");
    std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/" + relativePath);
    nlohmann::json doc = nlohmann::json::parse(in);
    edit(doc);
    std::string text = doc.dump();
    std::string file = relativePath;
    engine::SceneManager::SetBuildList({"content/scenes/sample.json", file});
    engine::SceneManager::SetLoader([text, file](engine::Scene& scene, std::string& error) {
      auto problems = engine::content::ContentLoader::LoadSceneText(text, file, scene);
      for (const auto& p : problems) error += p.ToString() + "\n";
      return problems.empty();
    });
    bool ok = engine::SceneManager::LoadSceneImmediate(1);
    Listen();
    return ok;
  }

  void RunFrames(int n) { engine::Engine::RunFrames(n); }

  std::vector<engine::LogEntry> Log() const { return log_.Entries(); }
  /// Frame of the first log line containing `part`, or -1.
  std::int64_t FrameOf(std::string_view part) const {
    for (const auto& e : log_.Entries())
      if (e.text.find(part) != std::string::npos) return e.frame;
    return -1;
  }
  int Count(std::string_view part) const { return log_.Count(engine::LogLevel::Info, part); }
  const std::vector<FinishRecord>& finishes() const { return *finishes_; }

 private:
  void Listen() {
    MonoDI* di = MonoDI::Instance();
    ASSERT_NE(di, nullptr);
    auto finishes = finishes_;
    di->signalBus()->Sub<FinishLevelHandler::FinishSignal>(this, [finishes](FinishLevelHandler::FinishSignal s) {
      finishes->push_back({engine::Time::frameCount(), s.IsWin, s.AmountOfPoints});
    });
  }

  std::filesystem::path dataDir_;
  bool installed_ = false;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  engine::LogCapture log_;
  std::shared_ptr<std::vector<FinishRecord>> finishes_ = std::make_shared<std::vector<FinishRecord>>();
};

/// Component-wise EXPECT_NEAR for vectors.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace level_run
