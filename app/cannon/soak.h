#pragma once
// The soak run (`cannon --headless --soak N`): plays N frames across every scene of the build list
// with seeded random pointer and key input and reports what happened. A long run that catches
// crashes, error-level log lines and memory that keeps growing across visits of the same scenes.

#include <cstdint>
#include <memory>

#include "engine/core/input_source.h"

namespace soak {

struct Options {
  std::int64_t frames = 0;       ///< frames to run (the platform's frame limit)
  std::uint64_t seed = 1;        ///< seed of the random input; the same seed gives the same run
  /// Frames before the soak itself opens the next scene of the build list; 0 chooses from `frames`
  /// so that the run makes at least five rounds through the list (60 to 600 frames per scene).
  int framesPerScene = 0;
};

/// The random input: drags, taps and key presses over a portrait screen. Owned by the platform.
std::unique_ptr<engine::IInputSource> MakeRandomInput(std::uint64_t seed);

/// Watches a run: counts frames, scene loads and error lines, samples memory, and opens the next
/// scene of the build list every `framesPerScene` frames. Create before the engine runs, Finish after.
class Watch {
 public:
  explicit Watch(const Options& options);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  /// The frames between two scene changes the soak makes.
  int framesPerScene() const;
  /// Stops watching, prints the report ("soak: ..." lines on standard output) and returns the exit
  /// code: 0 when the run is clean, 1 on error lines, growing memory or too few frames run.
  int Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace soak
