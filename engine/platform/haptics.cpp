/*
 * Plays rumbles on one lazily opened SDL device. Requests go through OpenDevice, which searches
 * once and keeps the outcome in a shared state until Shutdown clears it.
 */
#include "engine/platform/haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

struct HapticState {
  bool tried = false;  // the subsystem was started (or failed to) since the last Shutdown
  SDL_Haptic* device = nullptr;
};

HapticState& State() {
  static HapticState s;
  return s;
}

SDL_Haptic* OpenDevice() {
  HapticState& s = State();
  // A failed search is remembered as well, so later requests return null without scanning again.
  if (s.tried) return s.device;
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Infof("PLATFORM: no haptics ({})", SDL_GetError());
    return nullptr;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h == nullptr) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      Log::Infof("PLATFORM: haptics on \"{}\"", SDL_HapticName(i) ? SDL_HapticName(i) : "device");
      s.device = h;
      return h;
    }
    SDL_HapticClose(h);
  }
  return nullptr;
}

}  // namespace

bool Haptics::Rumble(float strength, int milliseconds) {
  SDL_Haptic* h = OpenDevice();
  // Rejecting negative lengths also protects the cast below: -1 would become 4294967295.
  if (h == nullptr || milliseconds <= 0) return false;
  return SDL_HapticRumblePlay(h, std::clamp(strength, 0.0f, 1.0f), static_cast<Uint32>(milliseconds)) == 0;
}

bool Haptics::Available() { return OpenDevice() != nullptr; }

void Haptics::Shutdown() {
  HapticState& s = State();
  // The device has to be closed while its subsystem is still running.
  if (s.device != nullptr) SDL_HapticClose(s.device);
  if (s.tried) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  // Clearing tried lets the next request search afresh.
  s = HapticState{};
}

}  // namespace engine
