/*
 * Counts a label from one integer to another. The constructor writes the start value, then each
 * UpdateStep moves, writes and may play the sound, until the end is reached and further calls
 * change nothing.
 */
#include "template/utils/counter_animation_with_step.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"

CounterAnimationWithStep::CounterAnimationWithStep(int start, int end, int step, TextBuilder textBuilder,
                                                   engine::Ref<engine::Text> text)
    : _start(start), _end(end), _time(step), _current(start), _textBuilder(std::move(textBuilder)),
      _text(std::move(text)) {
  // Needed before Write, since calling an empty std::function throws.
  if (!_textBuilder) _textBuilder = [](int v) { return std::to_string(v); };
  Write();
}

bool CounterAnimationWithStep::UpdateStep() {
  if (IsFinished()) return false;
  // 64-bit distances: start and end may sit at opposite ends of the int range.
  const std::int64_t remaining = static_cast<std::int64_t>(_end) - _current;
  const std::int64_t stride = std::llabs(static_cast<long long>(_time));
  // A last partial stride lands exactly on the end: 0 to 10 by 4 shows 4, 8, 10.
  if (stride == 0 || std::llabs(remaining) <= stride) {
    _current = _end;
  } else {
    _current = static_cast<int>(_current + (remaining > 0 ? stride : -stride));
  }
  Write();
  ++_steps;
  if (_stepSound && (_steps % _soundEvery == 0 || IsFinished())) _stepSound->PlayOneShot();
  return !IsFinished();
}

void CounterAnimationWithStep::Write() {
  if (_text) _text->SetText(_textBuilder(_current));
}
