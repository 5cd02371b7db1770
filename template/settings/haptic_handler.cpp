/*
 * Plays or prepares a short haptic pulse, both only while the player's stored choice allows it.
 */
#include "template/settings/haptic_handler.h"

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/platform/haptics.h"
#include "template/settings/settings_handler.h"

namespace {
constexpr float kSmallStrength = 0.4f;
constexpr int kSmallMilliseconds = 40;
}  // namespace

std::function<bool(float, int)>& HapticHandler::Pulse() {
  static std::function<bool(float, int)> pulse = [](float strength, int ms) {
    return engine::Haptics::Rumble(strength, ms);
  };
  return pulse;
}

bool HapticHandler::SmallHaptic() {
  if (!SettingsHandler::IsHaptic()) return false;
  const auto& pulse = Pulse();
  // An empty Pulse function gives false here; calling it would throw.
  return pulse && pulse(kSmallStrength, kSmallMilliseconds);
}

void HapticHandler::Prepare() {
  engine::IPlatform* platform = engine::Engine::platform();
  // The null test comes first, so IsHeadless is not called through a null platform.
  if (platform == nullptr || platform->IsHeadless() || !SettingsHandler::IsHaptic()) return;
  engine::Haptics::Available();
}
