#pragma once
// A number label that counts from a start value to an end value in fixed steps.

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace engine {
class AudioSource;
class Text;
}

/// Not a component: the owner calls UpdateStep at the pace it wants (once per frame, or from a
/// routine). Each call moves the shown value one step towards the end, never past it, and writes
/// it through the text builder into the label. The label reference is weak: a destroyed label is
/// skipped.
class CounterAnimationWithStep {
 public:
  /// Builds the label text from the value; the default writes the plain decimal.
  using TextBuilder = std::function<std::string(int)>;

  /// Counts from `start` to `end` by `step` (its sign is ignored: the count always heads for `end`;
  /// 0 jumps straight to the end). Writes `start` into the label at once.
  CounterAnimationWithStep(int start, int end, int step, TextBuilder textBuilder, engine::Ref<engine::Text> text);

  /// Advances one step and writes the label. Returns true while more steps remain.
  bool UpdateStep();
  /// A sound played on every `every`-th step and on the last one (the reward ticking up); may be
  /// empty.
  void SetStepSound(engine::Ref<engine::AudioSource> sound, int every = 1) {
    _stepSound = std::move(sound);
    _soundEvery = every < 1 ? 1 : every;
  }
  /// The value shown now.
  int Current() const { return _current; }
  /// True once the end value is shown.
  bool IsFinished() const { return _current == _end; }

 private:
  void Write();

  int _start;
  int _end;
  int _time;  // the step, in counted units per UpdateStep
  int _current;
  TextBuilder _textBuilder;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::AudioSource> _stepSound;
  int _soundEvery = 1;
  int _steps = 0;
};
