#pragma once
// Touch points to the pointer, shared by the desktop window (SDL's finger events) and the browser
// (the page's touch events), so that a finger means the same on both.

#include <cstdint>

namespace engine {

/// The first finger down is pointer button 0 and its position is the pointer's; every finger counts
/// in Input::touchCount; lifting (or cancelling) that finger releases button 0, and later fingers
/// never move the pointer. Positions are pixels from the bottom-left corner. Feeds InputFeed
/// directly. Up to ten fingers are told apart; more only go unnoticed.
class TouchPointer {
 public:
  void Down(std::int64_t id, float x, float y);
  void Move(std::int64_t id, float x, float y);
  /// A finger lifted or cancelled; unknown ids are ignored.
  void Up(std::int64_t id, float x, float y);
  /// True when `id` is the finger that drives the pointer.
  bool IsPrimary(std::int64_t id) const { return primary_ == id; }
  /// Forgets every finger (the focus was lost); the caller releases the buttons.
  void Reset();
  int fingers() const { return fingers_; }

 private:
  static constexpr int kMaxFingers = 10;
  std::int64_t down_[kMaxFingers] = {};
  int fingers_ = 0;
  std::int64_t primary_ = -1;
};

}  // namespace engine
