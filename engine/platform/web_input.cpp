#include "engine/platform/web_input.h"

#include <algorithm>
#include <string>

namespace engine {

std::optional<KeyCode> KeyCodeFromDomCode(std::string_view code) {
  auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return offset(KeyCode::A, code[3] - 'A');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return offset(KeyCode::Alpha0, code[5] - '0');
  if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12 && code[1] != '0') return offset(KeyCode::F1, n - 1);
    return std::nullopt;
  }
  struct Named {
    std::string_view code;
    KeyCode key;
  };
  static constexpr Named kNamed[] = {
      {"ArrowUp", KeyCode::UpArrow},         {"ArrowDown", KeyCode::DownArrow},
      {"ArrowLeft", KeyCode::LeftArrow},     {"ArrowRight", KeyCode::RightArrow},
      {"Space", KeyCode::Space},             {"Enter", KeyCode::Return},
      {"NumpadEnter", KeyCode::Return},      {"Escape", KeyCode::Escape},
      {"Tab", KeyCode::Tab},                 {"Backspace", KeyCode::Backspace},
      {"Delete", KeyCode::Delete},           {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},   {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt},
      {"AltRight", KeyCode::RightAlt},
  };
  for (const Named& n : kNamed)
    if (n.code == code) return n.key;
  return std::nullopt;
}

void TouchPointer::Down(std::int64_t id, float x, float y) {
  if (std::find(down_, down_ + fingers_, id) != down_ + fingers_) return;
  if (fingers_ < kMaxFingers) down_[fingers_++] = id;
  InputFeed::SetTouchCount(fingers_);
  if (primary_ < 0) {
    primary_ = id;
    InputFeed::PointerMove(x, y);
    InputFeed::PointerDown(0);
  }
}

void TouchPointer::Move(std::int64_t id, float x, float y) {
  if (id == primary_) InputFeed::PointerMove(x, y);
}

void TouchPointer::Up(std::int64_t id, float x, float y) {
  std::int64_t* end = std::remove(down_, down_ + fingers_, id);
  if (end == down_ + fingers_) return;
  fingers_ = static_cast<int>(end - down_);
  InputFeed::SetTouchCount(fingers_);
  if (id == primary_) {
    InputFeed::PointerMove(x, y);
    InputFeed::PointerUp(0);
    primary_ = -1;
  }
}

void TouchPointer::Reset() {
  fingers_ = 0;
  primary_ = -1;
  InputFeed::SetTouchCount(0);
}

}  // namespace engine
