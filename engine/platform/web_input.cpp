/*
 * Translates the browser's physical key names into KeyCode: letters, digits and function keys by
 * arithmetic, the others from a short table. Unlisted names give an empty result, and the page's
 * key handler then ignores the key.
 */
#include "engine/platform/web_input.h"

#include <string>

namespace engine {

std::optional<KeyCode> KeyCodeFromDomCode(std::string_view code) {
  // Relies on A to Z, Alpha0 to Alpha9 and F1 to F12 being consecutive in KeyCode: "KeyD" is A
  // plus 3.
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
    // "F12" gives n = 12 and so F1 plus 11; "F13" is out of range and "F05" fails on its leading
    // zero.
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

}  // namespace engine
