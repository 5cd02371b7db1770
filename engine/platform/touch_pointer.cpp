/*
 * Tracks which fingers are down and turns the one that drives the pointer into moves, presses and
 * releases of button 0, while Input::touchCount follows them all up to the limit.
 */
#include "engine/platform/touch_pointer.h"

#include <algorithm>

#include "engine/core/input.h"

namespace engine {

void TouchPointer::Down(std::int64_t id, float x, float y) {
  if (std::find(down_, down_ + fingers_, id) != down_ + fingers_) return;
  if (fingers_ < kMaxFingers) down_[fingers_++] = id;
  InputFeed::SetTouchCount(fingers_);
  // When the driving finger has lifted, the next new finger takes over, not one already down.
  if (primary_ < 0) {
    primary_ = id;
    InputFeed::PointerMove(x, y);
    InputFeed::PointerDown(0);
  }
}

void TouchPointer::Move(std::int64_t id, float x, float y) {
  if (id == primary_) InputFeed::PointerMove(x, y);
}

bool TouchPointer::Forget(std::int64_t id) {
  // Closing the gap keeps down_[0..fingers_) dense: 4, 7, 9 without 7 becomes 4, 9.
  std::int64_t* end = std::remove(down_, down_ + fingers_, id);
  if (end == down_ + fingers_) return false;
  fingers_ = static_cast<int>(end - down_);
  InputFeed::SetTouchCount(fingers_);
  return true;
}

void TouchPointer::Up(std::int64_t id, float x, float y) {
  if (!Forget(id) || id != primary_) return;
  InputFeed::PointerMove(x, y);
  InputFeed::PointerUp(0);
  primary_ = -1;
}

void TouchPointer::Cancel(std::int64_t id) {
  if (!Forget(id) || id != primary_) return;
  InputFeed::PointerCancel(0);
  primary_ = -1;
}

void TouchPointer::Reset() {
  fingers_ = 0;
  primary_ = -1;
  InputFeed::SetTouchCount(0);
}

}  // namespace engine
