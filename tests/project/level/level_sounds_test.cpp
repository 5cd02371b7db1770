// The level's sound table: rising coin runs, aim ticks per turned step, nothing without a table.

#include "project/level/level_sounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_test.h"

namespace {

class LevelSoundsTest : public test_support::EngineTest {};

engine::Vector3 At(float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {std::cos(r), std::sin(r), 0};
}

TEST_F(LevelSoundsTest, WithoutATableNothingSounds) {
  EXPECT_EQ(LevelSounds::current(), nullptr);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  EXPECT_FALSE(LevelSounds::Aim(At(0)));
  EXPECT_FALSE(LevelSounds::Aim(At(90)));
  LevelSounds::Play(&LevelSounds::_shot);
}

TEST_F(LevelSoundsTest, CoinsInQuickSuccessionRiseASemitoneEachUpToAnOctave) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();
  ASSERT_NE(LevelSounds::current(), nullptr);
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
  for (int i = 1; i <= 14; ++i) {
    engine::Engine::RunFrames(12);  // 0.2 s apart
    EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), std::exp2(std::min(i, 12) / 12.0f)) << "coin " << i + 1;
  }
  engine::Engine::RunFrames(60);  // a pause longer than the run's 0.8 s
  EXPECT_FLOAT_EQ(LevelSounds::PlayCoin(), 1.0f);
}

TEST_F(LevelSoundsTest, AimTicksOncePerStepTurnedAndStartsAfreshAfterARelease) {
  engine::GameObject::Create("Sounds")->AddComponent<LevelSounds>();  // a tick per 4 degrees
  EXPECT_FALSE(LevelSounds::Aim(At(0))) << "the first direction of a drag is only taken";
  EXPECT_FALSE(LevelSounds::Aim(At(3)));
  EXPECT_TRUE(LevelSounds::Aim(At(4.5f)));
  EXPECT_FALSE(LevelSounds::Aim(At(7)));
  EXPECT_TRUE(LevelSounds::Aim(At(0))) << "turning back counts too";
  EXPECT_FALSE(LevelSounds::Aim(engine::Vector3::zero));
  LevelSounds::AimReleased();
  EXPECT_FALSE(LevelSounds::Aim(At(90))) << "a new drag does not tick for the jump from the last one";
  EXPECT_TRUE(LevelSounds::Aim(At(95)));
}

}  // namespace
