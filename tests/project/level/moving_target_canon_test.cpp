// Moving target cannons: the back-and-forth path, its check, and in a level: motion while empty,
// PositionAt's forecast, the first cannon that never moves, and the stop when a shot comes in.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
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
nlohmann::json MovingB(float speed) {
  return {{"template", "content/templates/moving_target_canon.json"},
          {"id", "B"},
          {"name", "Cannon B"},
          {"transform", {{"position", {3.5, 6, 0}}, {"rotation", {0, 0, 135}}}},
          {"overrides",
           {{{"component", "MovingTargetCanon"}, {"fields", {{"_path", {2, 0, 0}}, {"_speed", speed}}}},
            {{"component", "CanonController"}, {"fields", {{"_cameraOffset", {0, -5, 22}}}}}}}};
}

bool LoadWithMovingB(level_run::LevelRun& run, float speed, bool bFirst = false) {
  return run.LoadEditedLevel("content/levels/level1.json", [&](nlohmann::json& doc) {
    for (auto& o : doc["objects"]) {
      if (o.value("name", std::string()) == "Cannon B") o = MovingB(speed);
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

}  // namespace
