/*
 * Picks which display callbacks run a game frame by stepping a deadline along.
 */
#include "engine/platform/web_frame_pacer.h"

namespace engine {

bool FramePacer::Due(double now, int targetFrameRate, double& frameSeconds) {
  const double period = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0;
  if (!started_) {
    started_ = true;
    lastFrame_ = now;
    deadline_ = now + period;
    frameSeconds = period > 0 ? period : 1.0 / 60.0;
    return true;
  }
  // With a target of 60 the period is 16.7 ms, so a callback 4 ms early still runs.
  if (period > 0 && now < deadline_ - period / 4) return false;
  frameSeconds = now - lastFrame_;
  lastFrame_ = now;
  deadline_ += period;
  if (now > deadline_ + period || period == 0) deadline_ = now + period;
  return true;
}

}  // namespace engine
