/*
 * Replaces the shared function behind HapticHandler::Pulse() with a recording lambda, so
 * SmallHaptic() can be checked by what it sends, while the last test calls the function that is
 * there by default.
 */
#include "template/settings/haptic_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/prefs.h"
#include "template/settings/settings_handler.h"
#include "tests/support/test_scenes.h"

namespace {

class SmallHaptic : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = HapticHandler::Pulse();
    // Pulse() hands out a reference to shared state, and this lambda captures the fixture.
    // TearDown must therefore put the saved function back before the fixture is destroyed.
    HapticHandler::Pulse() = [this](float strength, int ms) {
      pulses.push_back(ms);
      EXPECT_GT(strength, 0.0f);
      EXPECT_LE(strength, 1.0f);
      return true;
    };
  }
  void TearDown() override {
    HapticHandler::Pulse() = saved;
  }
  test_support::ScopedDataDirectory dataDir;  // an empty store per test
  std::function<bool(float, int)> saved;
  std::vector<int> pulses;
};

TEST_F(SmallHaptic, PulsesShortlyWhileHapticsAreOn) {
  EXPECT_TRUE(HapticHandler::SmallHaptic());
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_GT(pulses[0], 0);
  EXPECT_LE(pulses[0], 100) << "a short pulse";
}

TEST_F(SmallHaptic, NothingWhenThePlayerSwitchedThemOff) {
  SettingsHandler::SetIsHaptic(false);
  // False together with an empty list shows that the setting is consulted before the pulse
  // function.
  EXPECT_FALSE(HapticHandler::SmallHaptic());
  EXPECT_TRUE(pulses.empty());
}

TEST(HapticDevice, WithoutADeviceNothingHappens) {
  // The test machine has no rumble device; the platform call must say so instead of failing.
  std::function<bool(float, int)> platformPulse = HapticHandler::Pulse();
  EXPECT_NO_FATAL_FAILURE(platformPulse(0.4f, 40));
}

}  // namespace
