#pragma once
// The real SDL window of the benchmarks that draw (under Xvfb, Mesa's software rasteriser), one per
// program, and the same window unpaced with every frame reported as 1/60 s.

#include <memory>
#include <string>

#include "engine/core/platform.h"
#include "engine/platform/sdl_platform.h"

namespace bench_support {

/// The program's window, opened on first use; nullptr (with `error`) when none can be opened.
inline engine::SdlPlatform* Window(std::string* error) {
  static std::unique_ptr<engine::SdlPlatform> window = engine::SdlPlatform::Create({}, error);
  return window.get();
}

/// The window, unpaced, with every frame reported as 1/60 s: the game plays exactly the frames of a
/// 60 fps run (the same fixed steps per frame, the same states drawn), only without the waiting.
class FixedStepWindow : public engine::IPlatform {
 public:
  explicit FixedStepWindow(engine::SdlPlatform& window) : window_(window) {}
  void PumpEvents() override { window_.PumpEvents(); }
  double NextFrameTime(int /*targetFrameRate*/) override {
    window_.NextFrameTime(0);
    return 1.0 / 60.0;
  }
  void Present() override { window_.Present(); }
  bool QuitRequested() const override { return window_.QuitRequested(); }
  bool IsHeadless() const override { return window_.IsHeadless(); }

 private:
  engine::SdlPlatform& window_;
};

}  // namespace bench_support
