#pragma once
// Where a platform's input comes from: the SDL window's events or a scripted timeline.

#include <cstdint>
#include <optional>

namespace engine {

/// A source of input events. The platform calls Apply once per frame, at frame step 1, between
/// InputFeed::BeginSample and InputFeed::EndSample; the source writes that frame's events into
/// InputFeed. `frame` is the engine's frame counter (Time::frameCount, the N of "[frame N]" log
/// lines; the first frame the engine runs is 1).
class IInputSource {
 public:
  virtual ~IInputSource() = default;
  /// Applies the events that belong to `frame`.
  virtual void Apply(std::int64_t frame) = 0;
  /// The time step `frame` must have, when the source fixes it (a replayed windowed session);
  /// a headless platform uses it in place of its fixed step.
  virtual std::optional<double> FrameSeconds(std::int64_t /*frame*/) const { return std::nullopt; }
};

}  // namespace engine
