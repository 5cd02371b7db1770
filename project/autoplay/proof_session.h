#pragma once
// Proves level documents in this process, headless: a fresh engine with fixed 1/60 s frames, a
// temporary data folder (removed at the end, so nothing stored is read or written), and the
// content loader over the project root. Each level is read by the content loader from its text,
// as any level file, started for a few frames, then proven (level_proof.h). The game's log lines
// are kept off standard output; a level that does not load is not winnable, with the loader's
// first error as the reason.
//
// One session at a time: it owns the engine (Engine::Reset when made and when gone).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_problem.h"
#include "project/autoplay/level_proof.h"

namespace engine {
class HeadlessPlatform;
class LogCapture;
}  // namespace engine

namespace autoplay {

class ProofSession {
 public:
  /// `root`: the project root (holds content/build.json). Problems of the build list, or of a data
  /// folder that cannot be made, go to `problems`; the session is then not ready().
  ProofSession(const std::string& root, std::vector<engine::Problem>& problems);
  ~ProofSession();
  ProofSession(const ProofSession&) = delete;
  ProofSession& operator=(const ProofSession&) = delete;

  bool ready() const { return ready_; }

  /// Loads the scene document `text` (named `file` in problems and in the build list) as the active
  /// scene and runs its first frames. False with the loader's first error in `error` when it does
  /// not load.
  bool LoadText(std::string_view text, const std::string& file, std::string& error);
  /// Loads the level document `text` (named `file` in problems and in the build list) and proves it.
  LevelProof ProveText(std::string_view text, const std::string& file, const PlanOptions& options = {});

 private:
  bool ready_ = false;
  std::string dataDir_;
  std::vector<std::string> buildList_;
  std::unique_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
};

}  // namespace autoplay
