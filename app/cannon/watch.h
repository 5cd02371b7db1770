#pragma once
// cannon --watch: reloads the running scene when its file or a template it uses changes on disk;
// a change that does not validate leaves the scene running and shows the validator's lines on
// screen until the file is fixed.

#include <chrono>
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

  engine::content::SceneWatch watch_;
  int hook_ = 0;
  std::chrono::steady_clock::time_point next_;
  engine::Ref<engine::Component> overlay_;
};

}  // namespace watch
