#pragma once
// The browser's key codes turned into the engine's, as the desktop window does with SDL's. Portable
// (no browser API), so it is tested natively; the web platform (engine/platform/web_platform.h)
// feeds it from the page's events.

#include <optional>
#include <string_view>

#include "engine/core/input.h"

namespace engine {

/// The key for a KeyboardEvent.code ("KeyA", "Digit1", "ArrowUp", "Space", "Enter", "ShiftLeft",
/// "F5", ...); empty for keys the engine does not report. Codes name the physical key, so the
/// letters do not move with the keyboard layout, as SDL's scancode-free keys do not either.
std::optional<KeyCode> KeyCodeFromDomCode(std::string_view code);

}  // namespace engine
