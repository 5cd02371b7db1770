// Moving target cannons: the back-and-forth path, its check, and in a level: motion while empty,
// PositionAt's forecast, the first cannon that never moves, and the stop when a shot comes in.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/moving_target_canon.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Leg {
  float t;
  float x;  // expected x on the path (0, 0, 0) -> (4, 0, 0) at 2 units per second
};
void PrintTo(const Leg& c, std::ostream* os) { *os << "t=" << c.t; }

class TargetPath : public testing::TestWithParam<Leg> {};

TEST_P(TargetPath, TravelGoesToTheFarEndAndBackAtItsSpeed) {
  const Vector3 p = MovingTargetCanon::Travel({0, 1, 0}, {4, 0, 0}, 2.0f, GetParam().t);
  EXPECT_NEAR(p.x, GetParam().x, 1e-4f) << "t = " << GetParam().t;
  EXPECT_FLOAT_EQ(p.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, TargetPath,
                         testing::Values(Leg{0, 0}, Leg{1, 2}, Leg{2, 4}, Leg{3, 2}, Leg{4, 0}, Leg{5, 2},
                                         Leg{6.5f, 3}, Leg{-1, 0}));

TEST(TargetPathCheck, RefusesPathsAndSpeedsAPlayerCannotTime) {
  EXPECT_EQ(MovingTargetCanon::Validate({4, 0, 0}, 2), "");
  EXPECT_EQ(MovingTargetCanon::Validate({0, 1, 0}, 0.3f), "");
  EXPECT_NE(MovingTargetCanon::Validate({0.5f, 0, 0}, 2), "");  // too short to read as motion
  EXPECT_NE(MovingTargetCanon::Validate({3, 0, 1}, 2), "");     // leaves the playing plane
  EXPECT_NE(MovingTargetCanon::Validate({4, 0, 0}, 0), "");
  EXPECT_NE(MovingTargetCanon::Validate({4, 0, 0}, 9), "");
  EXPECT_NE(MovingTargetCanon::Validate({4, 0, 0}, -2), "");
}

// Degenerate values keep the target where it was placed; a short path (which the level check
// refuses) still shuttles.
TEST(TargetPath, DegenerateValuesStayAtTheOriginAndShortPathsStillMove) {
  struct Case {
    const char* what;
    Vector3 path;
    float speed, t, x;
  };
  for (const Case& c : {Case{"no path", {0, 0, 0}, 2, 1.5f, 0}, Case{"zero speed", {4, 0, 0}, 0, 1.5f, 0},
                        Case{"negative zero speed", {4, 0, 0}, -0.0f, 1.5f, 0},
                        Case{"negative speed", {4, 0, 0}, -2, 0.5f, 0},
                        Case{"half-unit path", {0.5f, 0, 0}, 1, 0.25f, 0.25f},
                        Case{"half-unit path, way back", {0.5f, 0, 0}, 1, 0.75f, 0.25f}}) {
    const Vector3 p = MovingTargetCanon::Travel({0, 1, 0}, c.path, c.speed, c.t);
    EXPECT_NEAR(p.x, c.x, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(p.y, 1.0f) << c.what;
  }
}

// The limits are inclusive: 0.3 and 6 units per second can be timed, a path may be off the playing
// plane by float noise (1e-4).
TEST(TargetPathCheck, TheLimitsThemselvesAreAccepted) {
  EXPECT_EQ(MovingTargetCanon::Validate({4, 0, 0}, 6.0f), "");
  EXPECT_EQ(MovingTargetCanon::Validate({4, 0, 0}, 0.3f), "");
  EXPECT_NE(MovingTargetCanon::Validate({4, 0, 0}, 6.5f), "");
  EXPECT_NE(MovingTargetCanon::Validate({4, 0, 0}, 0.29f), "");
  EXPECT_EQ(MovingTargetCanon::Validate({1, 0, 0}, 2), "");
  EXPECT_EQ(MovingTargetCanon::Validate({3, 0, 1e-4f}, 2), "");
  EXPECT_NE(MovingTargetCanon::Validate({3, 0, 2e-4f}, 2), "");
}

TEST(TargetPathCheck, TheValidatorNamesTheValueAtFault) {
  level_run::LevelRun run;  // installs the shipped content root
  auto problems = engine::content::ContentLoader::CheckSceneText(R"({"objects": [
      {"template": "content/templates/moving_target_canon.json",
       "overrides": [{"component": "MovingTargetCanon", "fields": {"_speed": 20, "_phase": -1}}]}]})",
                                                                 "content/levels/x.json");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, "/objects/0/overrides/0/fields/_speed");
  EXPECT_NE(problems[0].message.find("timed"), std::string::npos) << problems[0].message;
  EXPECT_EQ(problems[1].path, "/objects/0/overrides/0/fields/_phase");
}

// Level 1 with cannon B replaced by a moving target that travels 2 units to the right and back.
nlohmann::json MovingB(float speed, float phase = 0.0f) {
  return {{"template", "content/templates/moving_target_canon.json"},
          {"id", "B"},
          {"name", "Cannon B"},
          {"transform", {{"position", {3.5, 6, 0}}, {"rotation", {0, 0, 135}}}},
          {"overrides",
           {{{"component", "MovingTargetCanon"}, {"fields", {{"_path", {2, 0, 0}}, {"_speed", speed}, {"_phase", phase}}}},
            {{"component", "CanonController"}, {"fields", {{"_cameraOffset", {0, -5, 22}}}}}}}};
}

bool LoadWithMovingB(level_run::LevelRun& run, float speed, bool bFirst = false, float phase = 0.0f) {
  return run.LoadEditedLevel("content/levels/level1.json", [&](nlohmann::json& doc) {
    for (auto& o : doc["objects"]) {
      if (o.value("name", std::string()) == "Cannon B") o = MovingB(speed, phase);
      if (bFirst && o.value("name", std::string()) == "SystemRoot")
        o["overrides"][0]["fields"]["_currectCanonController"] = {{"ref", "B"}};
    }
  });
}

MovingTargetCanon* TargetB() {
  engine::GameObject* b = engine::GameObject::Find("Cannon B");
  return b ? b->GetComponent<MovingTargetCanon>() : nullptr;
}

TEST(MovingTarget, TravelsWhileEmptyAndPositionAtForetellsWhereItWillBe) {
  level_run::LevelRun run;
  ASSERT_TRUE(LoadWithMovingB(run, 1.5f));
  run.RunFrames(5);
  MovingTargetCanon* b = TargetB();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->moving());
  for (float ahead : {0.5f, 1.0f, 2.5f}) {
    const Vector3 expected = b->PositionAt(ahead);
    const Vector3 start = b->transform()->position();
    run.RunFrames(static_cast<int>(ahead * 60.0f + 0.5f));
    // Within one physics step's travel.
    EXPECT_LT(Vector3::Distance(b->transform()->position(), expected), 1.5f / 50.0f + 1e-3f) << ahead;
    if (ahead <= 1.0f) {  // within one leg, so it is farther from where it was
      EXPECT_GT(Vector3::Distance(start, b->transform()->position()), 0.3f);
    }
  }
  // It stays on its path: between the placed point and 2 units to the right, at the placed height.
  for (int i = 0; i < 240; ++i) {
    run.RunFrames(1);
    const Vector3 p = b->transform()->position();
    ASSERT_GE(p.x, 3.5f - 1e-4f);
    ASSERT_LE(p.x, 5.5f + 1e-4f);
    ASSERT_FLOAT_EQ(p.y, 6.0f);
  }
}

TEST(MovingTarget, TheCannonHoldingTheProjectileNeverMoves) {
  level_run::LevelRun run;
  ASSERT_TRUE(LoadWithMovingB(run, 2.0f, /*bFirst=*/true));
  run.RunFrames(120);
  MovingTargetCanon* b = TargetB();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->moving());
  level_run::ExpectNear(b->transform()->position(), Vector3(3.5f, 6, 0));
  level_run::ExpectNear(b->PositionAt(3.0f), Vector3(3.5f, 6, 0));
}

TEST(MovingTarget, AShotThatComesInStopsItForGoodAndTheCatchAndCameraUseWhereItStopped) {
  level_run::LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");  // its first shot reaches cannon B's place
  ASSERT_TRUE(LoadWithMovingB(run, 0.4f));
  MovingTargetCanon* b = TargetB();
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 130 && b->moving(); ++i) run.RunFrames(1);
  ASSERT_FALSE(b->moving()) << "the shot should have entered B's suction volume";
  EXPECT_GT(run.FrameOf("GAME: shot from \"Cannon A\""), 0);
  const Vector3 stopped = b->transform()->position();
  EXPECT_GT(stopped.x, 3.5f + 0.1f) << "it had travelled before the shot came in";
  run.RunFrames(60);  // suction tweens, catch, camera glide
  EXPECT_GT(run.FrameOf("GAME: \"Cannon B\" caught the projectile"), 0);
  EXPECT_EQ(b->transform()->position(), stopped);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  level_run::ExpectNear(projectile->transform()->position(), stopped, 1e-3f);
  auto* camera = engine::FindObjectOfType<CameraController>();
  const Vector3 c = camera->transform()->position();
  EXPECT_NEAR(c.x, stopped.x, 0.1f);
  EXPECT_NEAR(c.y, stopped.y + 5.0f, 0.1f);
  // Fired onwards and left empty again, it stays where it stopped.
  run.RunFrames(200);
  EXPECT_GT(run.FrameOf("GAME: shot from \"Cannon B\""), 0);
  EXPECT_EQ(b->transform()->position(), stopped);
  EXPECT_EQ(b->PositionAt(2.0f), stopped);
}

// A phase starts the target that many seconds into its travel.
TEST(MovingTarget, APhaseStartsItPartWayAlongItsPath) {
  level_run::LevelRun run;
  ASSERT_TRUE(LoadWithMovingB(run, 1.0f, false, 1.5f));
  run.RunFrames(3);
  MovingTargetCanon* b = TargetB();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->moving());
  // 1.5 s at 1 unit per second from x = 3.5, plus at most a few physics steps.
  EXPECT_NEAR(b->transform()->position().x, 5.0f, 0.1f);
  level_run::ExpectNear(b->PositionAt(1.0f), MovingTargetCanon::Travel({3.5f, 6, 0}, {2, 0, 0}, 1.0f, 1.5f + 1.0f),
                        0.1f);
}

// Only the projectile in flight stops the target: not a projectile sitting in a cannon, not any
// other body entering its suction volume.
TEST(MovingTarget, OnlyTheFlyingProjectileEnteringStopsIt) {
  struct Case {
    const char* what;
    bool projectile;
    ProjectileStatus status;
    bool stops;
  };
  for (const Case& c : {Case{"flying projectile", true, ProjectileStatus::ISFLY, true},
                        Case{"projectile in a cannon", true, ProjectileStatus::ISINCANON, false},
                        Case{"another body", false, ProjectileStatus::ISFLY, false}}) {
    SCOPED_TRACE(c.what);
    level_run::LevelRun run;
    ASSERT_TRUE(LoadWithMovingB(run, 1.5f));
    run.RunFrames(3);
    MovingTargetCanon* b = TargetB();
    ASSERT_NE(b, nullptr);
    auto* projectile = engine::FindObjectOfType<ProjectileController>();
    ASSERT_NE(projectile, nullptr);
    projectile->ProjectileStatus = c.status;
    engine::Collider* other = nullptr;
    if (c.projectile) {
      other = projectile->gameObject()->GetComponent<engine::SphereCollider>();
    } else {
      engine::GameObject* ledge = engine::GameObject::Find("Ledge");
      ASSERT_NE(ledge, nullptr);
      other = ledge->GetComponent<engine::BoxCollider>();
    }
    ASSERT_NE(other, nullptr);
    b->OnTriggerEnter(*other);
    EXPECT_EQ(b->moving(), !c.stops);
    const Vector3 at = b->transform()->position();
    run.RunFrames(30);
    EXPECT_EQ(b->transform()->position() == at, c.stops);
  }
}

}  // namespace
