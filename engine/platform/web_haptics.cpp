// Haptics in the browser build: the page's vibration API (phones; desktop browsers have none).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/platform/haptics.h"

EM_JS(int, cannon_can_vibrate, (), { return typeof navigator !== "undefined" && "vibrate" in navigator ? 1 : 0; });

namespace engine {

bool Haptics::Rumble(float strength, int milliseconds) {
  if (!Available() || strength <= 0.0f || milliseconds <= 0) return false;
  // The vibration API has no strength: a weak rumble is a shorter one.
  const int ms = std::max(1, static_cast<int>(static_cast<float>(milliseconds) * std::min(strength, 1.0f)));
  return emscripten_vibrate(ms) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool Haptics::Available() { return cannon_can_vibrate() != 0; }

void Haptics::Shutdown() {}

}  // namespace engine
