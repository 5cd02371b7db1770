#pragma once
// The headless platform: no window, no drawing context. Frames advance by a fixed step so that runs
// are deterministic; input comes from a scripted source or there is none.

#include <cstdint>
#include <memory>

#include "engine/core/input_source.h"
#include "engine/core/platform.h"

namespace engine {

/// Runs frames without a window, each frame the fixed step or the step the input source gives it
/// (IInputSource::FrameSeconds, a replayed windowed session). Each frame's PumpEvents samples input (InputFeed::BeginSample, the
/// source's events up to this frame, InputFeed::EndSample). The source's clock is the engine's
/// frame counter (Time::frameCount, the N of "[frame N]" log lines; the first frame is 1).
/// Requests quit after `frameLimit` frames when one is set. Main thread only.
class HeadlessPlatform : public IPlatform {
 public:
  /// `frameSeconds`: the fixed frame time (1/60 s by default).
  explicit HeadlessPlatform(double frameSeconds = 1.0 / 60.0);

  /// The input source; owned by the platform; nullptr for no input.
  void SetInputSource(std::unique_ptr<IInputSource> source);
  /// Asks to quit once this many frames have run (<= 0: never, the default).
  void SetFrameLimit(std::int64_t frames) { frameLimit_ = frames; }
  /// Frames this platform has pumped so far.
  std::int64_t framesRun() const { return frame_; }

  void PumpEvents() override;
  double NextFrameTime(int targetFrameRate) override;
  void Present() override {}
  bool QuitRequested() const override;
  bool IsHeadless() const override { return true; }

 private:
  double frameSeconds_;
  double lastSeconds_;  // the step of the frame being run
  std::int64_t frame_ = 0;
  std::int64_t frameLimit_ = 0;
  std::unique_ptr<IInputSource> source_;
};

}  // namespace engine
