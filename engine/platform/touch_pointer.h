#pragma once
// Touch points to the pointer, shared by the desktop window (SDL's finger events) and the browser
// (the page's touch events), so that a finger means the same on both.

#include <cstdint>

namespace engine {

/// The first finger down is pointer button 0 and its position is the pointer's; every finger counts
/// in Input::touchCount; lifting that finger releases button 0, cancelling it (the system took the
/// touch) lets button 0 go without a release (InputFeed::PointerCancel), and later fingers never
/// move the pointer. Positions are pixels from the bottom-left corner. Feeds InputFeed
/// directly. Up to ten fingers are told apart; more only go unnoticed.
class TouchPointer {
 public:
  void Down(std::int64_t id, float x, float y);
  void Move(std::int64_t id, float x, float y);
  /// A finger lifted; unknown ids are ignored.
  void Up(std::int64_t id, float x, float y);
  /// A finger the system took away (a cancelled touch): it no longer counts and, when it drove the
  /// pointer, button 0 is let go without a release. Unknown ids are ignored.
  void Cancel(std::int64_t id);
  /// True when `id` is the finger that drives the pointer.
  bool IsPrimary(std::int64_t id) const { return primary_ == id; }
  /// Forgets every finger (the focus was lost); the caller cancels the buttons.
  void Reset();
  int fingers() const { return fingers_; }

 private:
  /// Removes `id` from the fingers down; false when it was not down.
  bool Forget(std::int64_t id);
  static constexpr int kMaxFingers = 10;
  std::int64_t down_[kMaxFingers] = {};
  int fingers_ = 0;
  std::int64_t primary_ = -1;
};

}  // namespace engine
