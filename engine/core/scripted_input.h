#pragma once
// Scripted input: a timeline of pointer, key and axis events per frame, read from a small JSON file
// (format in docs/input.md). Used by tests, replays and headless runs (`cannon --input FILE`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_problem.h"
#include "engine/core/input.h"
#include "engine/core/input_source.h"

namespace engine {

/// One primitive event of the timeline (ranges such as drags are expanded into these on load).
struct ScriptedInputEvent {
  enum class Kind { PointerDown, PointerUp, PointerCancel, PointerMove, KeyDown, KeyUp, SetAxis, ClearAxis, FrameStep };
  std::int64_t frame = 0;
  Kind kind = Kind::PointerMove;
  int button = 0;           ///< pointer button, for PointerDown / PointerUp
  float x = 0, y = 0;       ///< pixels from the bottom-left corner, for PointerMove
  KeyCode key = KeyCode::None;
  std::string axis;         ///< for SetAxis / ClearAxis
  float value = 0;          ///< for SetAxis
  double seconds = 0;       ///< for FrameStep (read only; the timeline keeps steps apart from events)
};

/// A loaded timeline. Events of one frame apply in file order; a range event (drag, hold) expands
/// into its frames' events at its place in that order.
class ScriptedInput : public IInputSource {
 public:
  /// Reads a timeline from JSON text; `file` names it in problems. Every problem found is returned
  /// (empty when the text is valid); `out`, when given, receives the timeline only if there are none.
  static std::vector<Problem> Read(std::string_view text, const std::string& file, ScriptedInput* out);
  /// Reads the file at `path`; throws DataError with every problem found.
  static ScriptedInput Load(const std::string& path);
  /// Like Read, throwing DataError on problems.
  static ScriptedInput Parse(std::string_view text, const std::string& file);

  void Apply(std::int64_t frame) override;
  /// The time step the timeline gives `frame` ({"frame": n, "step": s}), if any.
  std::optional<double> FrameSeconds(std::int64_t frame) const override;

  /// The events in application order (sorted by frame, stable).
  const std::vector<ScriptedInputEvent>& events() const { return events_; }
  /// The last frame that has an event, or -1 for an empty timeline.
  std::int64_t lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
  /// Screen size the file asks for ("screen": [w, h]), if any.
  std::optional<std::pair<int, int>> screenSize() const { return screen_; }

 private:
  std::vector<ScriptedInputEvent> events_;
  std::optional<std::pair<int, int>> screen_;
  std::vector<std::pair<std::int64_t, double>> steps_;  // (frame, seconds), by frame
  std::size_t next_ = 0;
};

}  // namespace engine
