#pragma once
// cannon --watch: reloads the running scene when its file or a template it uses changes on disk;
// a change that does not validate leaves the scene running and shows the validator's lines on
// screen until the file is fixed. After each reload (and when a level opens) the shot planner's
// proof (project/autoplay/level_proof.h) runs on the fresh level and its line ("winnable in 3 shots,
// tightest margin 9.7 %", or why not) stays at the bottom of the screen. Both overlays use the
// HUD's text size.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/content/scene_watch.h"
#include "engine/core/object.h"

namespace watch {

class LiveReload {
 public:
  /// `root`: the project root. Polls the files about three times a second, at the start of frames.
  explicit LiveReload(std::string root);
  ~LiveReload();
  LiveReload(const LiveReload&) = delete;
  LiveReload& operator=(const LiveReload&) = delete;

 private:
  void Tick();
  void ShowProblems();
  void Prove();

  engine::content::SceneWatch watch_;
  int hook_ = 0;
  std::chrono::steady_clock::time_point next_;
  engine::Ref<engine::Component> overlay_;
  std::int64_t proveAtFrame_ = -1;  // frame at which the freshly loaded level is proven; -1: none due
  engine::Ref<engine::Component> proofOverlay_;
};

}  // namespace watch
