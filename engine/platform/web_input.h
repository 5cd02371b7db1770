#pragma once
// The browser's input vocabulary turned into the engine's, as the desktop window does with SDL's:
// key codes and touch points. Portable (no browser API), so it is tested natively; the web
// platform (engine/platform/web_platform.h) feeds it from the page's events.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/input.h"

namespace engine {

/// The key for a KeyboardEvent.code ("KeyA", "Digit1", "ArrowUp", "Space", "Enter", "ShiftLeft",
/// "F5", ...); empty for keys the engine does not report. Codes name the physical key, so the
/// letters do not move with the keyboard layout, as SDL's scancode-free keys do not either.
std::optional<KeyCode> KeyCodeFromDomCode(std::string_view code);

/// Touch points to the pointer, with the desktop's meaning: the first finger down is pointer
/// button 0 and its position is the pointer's; every finger counts in Input::touchCount; lifting
/// (or cancelling) that finger releases button 0, and later fingers never move the pointer.
/// Positions are pixels from the bottom-left corner. Feeds InputFeed directly.
class TouchPointer {
 public:
  void Down(std::int64_t id, float x, float y);
  void Move(std::int64_t id, float x, float y);
  /// A finger lifted or cancelled; unknown ids are ignored.
  void Up(std::int64_t id, float x, float y);
  /// True when `id` is the finger that drives the pointer.
  bool IsPrimary(std::int64_t id) const { return primary_ == id; }
  /// Forgets every finger (the page lost focus); the caller releases the buttons.
  void Reset();
  int fingers() const { return fingers_; }

 private:
  static constexpr int kMaxFingers = 10;
  std::int64_t down_[kMaxFingers] = {};
  int fingers_ = 0;
  std::int64_t primary_ = -1;
};

}  // namespace engine
