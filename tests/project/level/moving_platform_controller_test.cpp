// Moving platforms: motion and turn-around, the path check, and the shipped levels' platforms.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/coin_controller.h"
#include "project/level/coins_system.h"
#include "project/level/moving_platform_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Path {
  Vector3 offset;
  int distance;
  bool valid;
};
void PrintTo(const Path& c, std::ostream* os) { *os << "offset (" << c.offset.x << ", " << c.offset.y << ", " << c.offset.z << ") distance " << c.distance; }

class PlatformPaths : public testing::TestWithParam<Path> {};

TEST_P(PlatformPaths, ValidateRefusesPathsTooShortForTheTurnAround) {
  const std::string problem = MovingPlatformController::Validate(GetParam().offset, GetParam().distance);
  EXPECT_EQ(problem.empty(), GetParam().valid) << problem;
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformPaths,
                         testing::Values(Path{{1, 0, 0}, 5, true}, Path{{0, 0.5f, 0}, 10, true},
                                         Path{{1, 0, 0}, 2, false}, Path{{0.5f, 0, 0}, 3, false},
                                         Path{{1, 0, 0}, 0, false}, Path{{0, 0, 0}, 8, false},
                                         Path{{1, 1, 0}, 2, true}));

class Platform : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(1);
  }
  MovingPlatformController* Make(Vector3 offset, int distance, float speed) {
    engine::GameObject* o = engine::GameObject::Create("TestPlatform");
    o->transform()->SetPosition({0, 0, 0});
    auto* p = o->AddComponent<MovingPlatformController>();
    p->_offset = offset;
    p->_miveDistance = distance;
    p->_speed = speed;
    return p;
  }
  level_run::LevelRun run;
};

TEST_F(Platform, MovesAtTwoUnitsASecondAndTurnsWithinOneUnitOfEachEnd) {
  MovingPlatformController* p = Make({1, 0, 0}, 5, 2);
  float maxX = 0, minXAfterTurn = 10;
  bool turned = false;
  for (int f = 0; f < 300; ++f) {
    run.RunFrames(1);
    const float x = p->transform()->position().x;
    maxX = std::max(maxX, x);
    if (p->movingCoeff == -1) turned = true;
    if (turned) minXAfterTurn = std::min(minXAfterTurn, x);
  }
  // It turns on the first frame that leaves it within 1 unit of an end (steps of 2/60 units).
  EXPECT_NEAR(maxX, 4.0f, 0.04f);
  EXPECT_NEAR(minXAfterTurn, 1.0f, 0.04f);
}

TEST_F(Platform, ATooShortPathIsRefusedAtRunTimeWithoutLooping) {
  engine::LogCapture log;
  MovingPlatformController* p = Make({1, 0, 0}, 2, 3);
  run.RunFrames(30);
  EXPECT_TRUE(p->stoppedForShortPath());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "TestPlatform"), 1);
  EXPECT_FLOAT_EQ(p->transform()->position().x, 0.0f);
}

TEST_F(Platform, ZeroSpeedNeverMovesNorTurns) {
  MovingPlatformController* p = Make({1, 0, 0}, 5, 0);
  run.RunFrames(60);
  EXPECT_FLOAT_EQ(p->transform()->position().x, 0.0f);
  EXPECT_EQ(p->movingCoeff, 1);
}

// Level content check: every moving platform placed in a shipped level has a usable path.
TEST(LevelContent, EveryMovingPlatformInTheShippedLevelsHasAUsablePath) {
  int levels = 0;
  {
    level_run::LevelRun probe;  // installs the shipped build list
    levels = static_cast<int>(engine::SceneManager::buildList().size()) - 1;
  }
  ASSERT_GE(levels, 30);
  for (int level = 1; level <= levels; ++level) {
    level_run::LevelRun run;
    ASSERT_TRUE(run.LoadLevel(level));
    for (auto* p : engine::FindObjectsByType<MovingPlatformController>())
      EXPECT_EQ(p->Validate(), "") << "level " << level << ": " << p->name();
  }
}

}  // namespace
