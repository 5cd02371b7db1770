#include "engine/platform/headless_platform.h"

#include "engine/core/input.h"
#include "engine/core/time.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(double frameSeconds)
    : frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0), lastSeconds_(frameSeconds_) {}

void HeadlessPlatform::SetInputSource(std::unique_ptr<IInputSource> source) { source_ = std::move(source); }

void HeadlessPlatform::PumpEvents() {
  InputFeed::BeginSample();
  // The engine's frame counter, the N of "[frame N]" log lines, is the scripted timeline's clock.
  if (source_) source_->Apply(Time::frameCount());
  InputFeed::EndSample(static_cast<float>(lastSeconds_));
  ++frame_;
}

double HeadlessPlatform::NextFrameTime(int /*targetFrameRate*/) {
  // The frame about to run is the next of the engine's counter; a replayed timeline may fix its step.
  std::optional<double> fixed = source_ ? source_->FrameSeconds(Time::frameCount() + 1) : std::nullopt;
  lastSeconds_ = fixed ? *fixed : frameSeconds_;
  return lastSeconds_;
}

bool HeadlessPlatform::QuitRequested() const { return frameLimit_ > 0 && frame_ >= frameLimit_; }

}  // namespace engine
