#pragma once
// Records a session's input timeline in the scripted input format (docs/input.md), so that a
// headless run with that timeline replays it frame for frame (`cannon --record FILE`).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/platform.h"

namespace engine {

/// Wraps the session's platform. After each frame's input sample it writes down what the game can
/// read of it: the pointer position when it moved, each button's and key's edges (a press and a
/// release in one frame keep their order), and the frame's time step when it is not the fixed
/// 1/60 s (a window measures its frames). The file is written by Write (or the destructor).
class RecordingPlatform : public IPlatform {
 public:
  RecordingPlatform(std::unique_ptr<IPlatform> inner, std::string path);
  ~RecordingPlatform() override;

  void PumpEvents() override;
  double NextFrameTime(int targetFrameRate) override;
  void Present() override { inner_->Present(); }
  bool QuitRequested() const override { return inner_->QuitRequested(); }
  bool IsHeadless() const override { return inner_->IsHeadless(); }
  bool OpenURL(const std::string& url) override { return inner_->OpenURL(url); }

  /// Build index the session opened first, named in the file's comment (a replay opens it too).
  void SetFirstScene(int buildIndex) { firstScene_ = buildIndex; }
  /// Writes the timeline; false (with the reason in `error`) when the file cannot be written.
  bool Write(std::string* error = nullptr);

 private:
  std::unique_ptr<IPlatform> inner_;
  std::string path_;
  nlohmann::json events_ = nlohmann::json::array();
  double step_ = 1.0 / 60.0;
  bool first_ = true;
  float lastX_ = 0, lastY_ = 0;
  int screenW_ = 0, screenH_ = 0;
  bool written_ = false;
  int firstScene_ = 0;
};

}  // namespace engine
