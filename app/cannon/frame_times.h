#pragma once
// `cannon --frame-times FILE`: records how long each frame's work takes (from the frame's start,
// after the window's pacing wait, to the end of its drawing and end-of-frame step, a scene load at
// its end included) and writes one line per frame, "frame milliseconds", plus a summary on the log
// at exit.

#include <memory>
#include <string>

namespace frame_times {

class Recorder {
 public:
  /// Starts recording (hooks into the frame loop). Frames before the first `skip` are not
  /// counted in the summary (start-up: scene load, shader compilation).
  explicit Recorder(std::string path, int skip = 2);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// Stops, writes the file and logs "FRAMES: N frames, median M ms, p99 P ms, max X ms at frame F,
  /// K above 20 ms". False (with the reason in `error`) when the file cannot be written.
  bool Finish(std::string* error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace frame_times
