// Moving platforms: motion and turn-around, the path check, and the shipped levels' platforms.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <cmath>
#include <ostream>

#include "engine/content/content_loader.h"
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
  MovingPlatformController* Make(Vector3 offset, int distance, float speed, Vector3 at = {0, 0, 0}) {
    engine::GameObject* o = engine::GameObject::Create("TestPlatform");
    o->transform()->SetPosition(at);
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

// Placed away from the origin, it shuttles between its two ends round after round: each step is
// _offset x _speed per second (never faster after a turn), it turns within 1 unit of the far end
// and of the place it was put, and it never stops by itself.
TEST_F(Platform, ShuttlesBetweenItsPlacedPositionAndTheFarEndRoundAfterRound) {
  engine::LogCapture log;
  MovingPlatformController* p = Make({1, 0, 0}, 5, 2, {5, 3, 0});
  run.RunFrames(1);
  level_run::ExpectNear(p->_startPos, Vector3(5, 3, 0));
  level_run::ExpectNear(p->_finalPos, Vector3(10, 3, 0));
  const float step = 2.0f / 60.0f;
  int turnsOut = 0, turnsBack = 0;
  float lowest = 100, highest = -100;
  Vector3 last = p->transform()->position();
  int lastCoeff = p->movingCoeff;
  for (int f = 0; f < 900; ++f) {  // 15 s: several rounds
    run.RunFrames(1);
    const Vector3 now = p->transform()->position();
    ASSERT_LE(Vector3::Distance(now, last), step + 1e-4f) << "frame " << f;
    ASSERT_FLOAT_EQ(now.y, 3.0f);
    ASSERT_EQ(std::abs(p->movingCoeff), 1);
    if (p->movingCoeff != lastCoeff) ++(p->movingCoeff < 0 ? turnsOut : turnsBack);
    if (turnsOut > 0) {
      lowest = std::min(lowest, now.x);
      highest = std::max(highest, now.x);
    }
    last = now;
    lastCoeff = p->movingCoeff;
  }
  EXPECT_GE(turnsOut, 4);
  EXPECT_GE(turnsBack, 4);
  EXPECT_NEAR(highest, 9.0f, 0.04f);
  EXPECT_NEAR(lowest, 6.0f, 0.04f);
  EXPECT_FALSE(p->stoppedForShortPath());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Each end is accepted at exactly 1 unit; a standing platform (speed 0) placed by hand shows it.
TEST_F(Platform, EachEndIsAcceptedAtOneUnitAndNotBeyond) {
  MovingPlatformController* p = Make({1, 0, 0}, 5, 0);
  run.RunFrames(1);
  struct Case {
    float x;
    int coeffAfter;
  };
  // Far end at x = 5, near end at x = 0.
  for (const Case& c : {Case{3.99f, 1}, Case{4.0f, -1}, Case{1.01f, -1}, Case{1.0f, 1}, Case{3.99f, 1}}) {
    p->transform()->SetPosition({c.x, 0, 0});
    run.RunFrames(1);
    EXPECT_EQ(p->movingCoeff, c.coeffAfter) << "at x = " << c.x;
  }
  EXPECT_FALSE(p->stoppedForShortPath());
}

// A path that passes the check but is shorter than two steps makes both ends meet in one frame:
// the platform stops at that second turn and says so once.
TEST_F(Platform, ASecondTurnInOneFrameStopsItThereWithOneError) {
  engine::LogCapture log;
  MovingPlatformController* p = Make({1, 0, 0}, 3, 120);  // 2 units per step on a 3-unit path
  ASSERT_EQ(p->Validate(), "");
  run.RunFrames(10);
  EXPECT_TRUE(p->stoppedForShortPath());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "turned twice in one frame"), 1);
  const Vector3 stopped = p->transform()->position();
  EXPECT_LT(stopped.x, 1.0f + 1e-3f) << "it stops at the second turn, by the near end";
  run.RunFrames(30);
  EXPECT_EQ(p->transform()->position(), stopped);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// `cannon --validate` on a platform: the path rule, on the field that is set, and a negative speed.
TEST(PlatformCheck, NamesTheFieldAtFault) {
  level_run::LevelRun run;  // installs the shipped content root
  struct Case {
    const char* fields;
    const char* badField;  // nullptr: no problem
  };
  for (const Case& c : {Case{R"("_offset": [1, 0, 0], "_miveDistance": 5, "_speed": 1.5)", nullptr},
                        Case{R"("_offset": [1, 0, 0], "_miveDistance": 5, "_speed": 0)", nullptr},
                        Case{R"("_offset": [1, 0, 0], "_miveDistance": 5, "_speed": 0.5)", nullptr},
                        Case{R"("_offset": [1, 0, 0], "_miveDistance": 5)", nullptr},
                        Case{R"("_offset": [1, 0, 0], "_miveDistance": 2, "_speed": 1)", "_miveDistance"},
                        Case{R"("_offset": [3, 0, 0], "_speed": 1)", "_offset"},
                        Case{R"("_offset": [1, 0, 0], "_miveDistance": 5, "_speed": -1)", "_speed"}}) {
    SCOPED_TRACE(c.fields);
    const std::string text = std::string(R"({"objects": [{"name": "P", "components": [{"type": "MovingPlatformController", )") +
                             c.fields + "}]}]}";
    auto problems = engine::content::ContentLoader::CheckSceneText(text, "content/levels/x.json");
    if (c.badField == nullptr) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].ToString());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, std::string("/objects/0/components/0/") + c.badField) << problems[0].ToString();
  }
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
