/*
 * Sets up a headless engine for proving level documents and takes it down again. The constructor
 * prepares log capture, data folder, content and platform in turn, and sets ready_ only when all
 * of that worked; LoadText refuses to run otherwise. ProveText loads through LoadText, checks that
 * the document is still the active scene and passes on to ProveActiveLevel. Build list and loader
 * are engine-wide, so each load replaces those of the one before.
 */
#include "project/autoplay/proof_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/platform/headless_platform.h"

namespace autoplay {

namespace {

// Frames a level runs before its proof: its objects' Starts, and the projectile set in the first
// cannon after them.
constexpr int kStartFrames = 3;

}  // namespace

ProofSession::ProofSession(const std::string& root, std::vector<engine::Problem>& problems) {
  log_ = std::make_unique<engine::LogCapture>();
  engine::Engine::Reset();
  engine::InputFeed::Reset();
  std::string pattern = (std::filesystem::temp_directory_path() / "cannon-proof-XXXXXX").string();
  // mkdtemp writes the final name into the buffer, hence the mutable string. On failure dataDir_
  // stays empty, which also tells the destructor that there is nothing to remove.
  if (char* made = ::mkdtemp(pattern.data())) dataDir_ = made;
  if (dataDir_.empty()) {
    problems.push_back(engine::MakeProblem(engine::ProblemId::FileUnreadable, pattern, "",
                                           "cannot make a temporary data folder for the proof"));
    return;
  }
  engine::Prefs::SetDataDirectory(dataDir_);
  if (!engine::content::ContentLoader::Install(root, problems)) return;
  buildList_ = engine::SceneManager::buildList();
  platform_ = std::make_unique<engine::HeadlessPlatform>();
  engine::Engine::SetPlatform(platform_.get());
  ready_ = true;
}

ProofSession::~ProofSession() {
  // Scenes go while the engine and platform still exist, and the engine drops its raw platform
  // pointer before the platform is freed.
  engine::SceneManager::UnloadAll();
  engine::Engine::Reset();
  engine::Engine::SetPlatform(nullptr);
  platform_.reset();
  if (!dataDir_.empty()) {
    // The error code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  log_.reset();
}

bool ProofSession::LoadText(std::string_view text, const std::string& file, std::string& error) {
  if (!ready_) {
    error = "the proof could not be set up (see the problems above)";
    return false;
  }
  // The scene is one more entry of the build list, read from the text; the other scenes from
  // their files as the content loader reads them.
  std::vector<std::string> list = buildList_;
  // Appended to a copy of the installed list, so earlier documents do not pile up: after 12 scenes
  // the text always gets index 12.
  list.push_back(file);
  const int index = static_cast<int>(list.size()) - 1;
  engine::SceneManager::SetBuildList(list);
  // The loader stays installed after this call, when the caller's view may be gone, so it captures
  // its own copy.
  const std::string body(text);
  engine::SceneManager::SetLoader([body, file](engine::Scene& scene, std::string& why) {
    const auto problems = scene.path() == file ? engine::content::ContentLoader::LoadSceneText(body, file, scene)
                                               : engine::content::ContentLoader::LoadSceneFile(scene.path(), scene);
    for (const auto& p : problems) why += (why.empty() ? "" : "; ") + p.ToString();
    return problems.empty();
  });
  // Marks where this load's log lines begin, so an error left by an earlier document is not
  // reported for this one.
  const std::size_t before = log_->Entries().size();
  if (!engine::SceneManager::LoadSceneImmediate(index)) {
    const auto entries = log_->Entries();
    // Stops at the first error. `error` must come in empty, or the search ends before it starts.
    for (std::size_t i = before; i < entries.size() && error.empty(); ++i)
      if (entries[i].level == engine::LogLevel::Error) error = entries[i].text;
    if (error.empty()) error = "the scene does not load";
    return false;
  }
  engine::Engine::RunFrames(kStartFrames);
  return true;
}

LevelProof ProofSession::ProveText(std::string_view text, const std::string& file, const PlanOptions& options) {
  LevelProof proof;
  std::string error;
  if (!LoadText(text, file, error)) {
    proof.reason = "the level does not load: " + error;
    return proof;
  }
  // The start frames may have switched scenes, so the active one is checked before it is proven.
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  if (active == nullptr || active->path() != file) {
    // A scene that opens another one at its start (the first scene) is no level.
    proof.notALevel = true;
    proof.reason = fmt::format("it opens {} at its start", active != nullptr ? active->path() : "no scene");
    return proof;
  }
  return ProveActiveLevel(options);
}

}  // namespace autoplay
