// The level's opening shot: it starts on the finish, ends on the placed camera position by itself,
// and the start panel's release lands it at once.

#include "project/controllers/level_intro_glide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "project/controllers/camera_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;
using level_run::ExpectNear;

namespace {

// Level 1's placed camera, as content/levels/level1.json places it.
Vector3 Placed() {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/content/levels/level1.json");
  const nlohmann::json doc = nlohmann::json::parse(in);
  for (const auto& o : doc["objects"])
    if (o.value("name", std::string()) == "Main Camera") {
      const auto& p = o["transform"]["position"];
      return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
  ADD_FAILURE() << "level 1 places no Main Camera";
  return {};
}

Vector3 CameraPosition() { return engine::Camera::main()->transform()->position(); }

TEST(LevelIntroGlide, OpensOnTheFinishAndLandsOnThePlacedCameraBeforePlayBegins) {
  const Vector3 kPlaced = Placed();
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(2);
  const Vector3 finish = engine::FindWithTag("FinishPlatform")->transform()->position();
  EXPECT_NEAR(CameraPosition().x, finish.x, 1e-3f);
  EXPECT_GT(CameraPosition().y, finish.y);
  EXPECT_FLOAT_EQ(CameraPosition().z, kPlaced.z);
  auto* glide = engine::Camera::main()->GetComponent<LevelIntroGlide>();
  run.RunFrames(static_cast<int>((glide->_hold + glide->_duration) * 60.0f) + 2);
  EXPECT_FALSE(glide->isGliding());
  ExpectNear(CameraPosition(), kPlaced);
}

TEST(LevelIntroGlide, TheStartPanelsReleaseLandsItAtOnce) {
  const Vector3 kPlaced = Placed();
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 12, "pointer": "tap", "x": 270, "y": 480}]})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(11);
  auto* glide = engine::Camera::main()->GetComponent<LevelIntroGlide>();
  ASSERT_TRUE(glide->isGliding());
  run.RunFrames(2);  // the press, then its release
  EXPECT_FALSE(glide->isGliding());
  ExpectNear(CameraPosition(), kPlaced);
}

}  // namespace

namespace {

// The opening shot frame by frame: on the finish for the hold, then an eased glide (slow, fast,
// slow) that reaches the placed camera when the glide time is over.
TEST(LevelIntroGlide, HoldsOnTheFinishThenGlidesEasedInAndOut) {
  const Vector3 kPlaced = Placed();
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(1);
  auto* glide = engine::Camera::main()->GetComponent<LevelIntroGlide>();
  ASSERT_FLOAT_EQ(glide->_hold, 0.35f);
  ASSERT_FLOAT_EQ(glide->_duration, 1.4f);
  const Vector3 from = CameraPosition();
  const Vector3 finish = engine::FindWithTag("FinishPlatform")->transform()->position();
  ExpectNear(from, Vector3(finish.x, finish.y + 1.5f, kPlaced.z));
  // Frame n shows the glide at t = (n / 60 - 0.35) / 1.4, eased by 3t² - 2t³.
  struct Moment {
    int frame;
    float eased;
  };
  const Moment moments[] = {
      {20, 0.0f},          // still holding (0.333 s)
      {21, 0.0f},          // 0.35 s: the glide begins
      {42, 0.15625f},       // t = 0.25: 3/16 - 2/64
      {63, 0.5f},          // t = 0.5
      {84, 0.84375f},      // t = 0.75
      {104, 0.9995782f},   // a frame before the end
  };
  int at = 1;
  for (const Moment& m : moments) {
    run.RunFrames(m.frame - at);
    at = m.frame;
    ASSERT_TRUE(glide->isGliding()) << "frame " << m.frame;
    const Vector3 expected = from + (kPlaced - from) * m.eased;
    EXPECT_NEAR(CameraPosition().x, expected.x, 2e-3f) << "frame " << m.frame;
    EXPECT_NEAR(CameraPosition().y, expected.y, 2e-3f) << "frame " << m.frame;
    EXPECT_FLOAT_EQ(CameraPosition().z, kPlaced.z);
  }
  run.RunFrames(2);  // 1.75 s: over
  EXPECT_FALSE(glide->isGliding());
  ExpectNear(CameraPosition(), kPlaced);
}

// Once the follow camera tracks, the opening shot lets go where the camera stands, and a start
// panel's release afterwards does not take the camera back to the placed position.
TEST(LevelIntroGlide, GivesWayToTheFollowCameraForGood) {
  const Vector3 kPlaced = Placed();
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(40);
  auto* glide = engine::Camera::main()->GetComponent<LevelIntroGlide>();
  auto* follow = engine::Camera::main()->GetComponent<CameraController>();
  ASSERT_TRUE(glide->isGliding());
  follow->StopAllRoutines();  // the first cannon's glide waits for the shot to end; not here
  follow->CameraStatus = CameraStatus::LookAtOnePoint;  // holds still: only the opening shot could move it
  const Vector3 there = CameraPosition();
  run.RunFrames(1);
  EXPECT_FALSE(glide->isGliding());
  ExpectNear(CameraPosition(), there);
  glide->End();
  ExpectNear(CameraPosition(), there);
  run.RunFrames(90);
  ExpectNear(CameraPosition(), there);
  EXPECT_GT((there - kPlaced).magnitude(), 1.0f);
}

TEST(LevelIntroGlide, WithoutAFinishPlatformTheCameraStaysWhereItWasPlaced) {
  const Vector3 kPlaced = Placed();
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  engine::FindWithTag("FinishPlatform")->SetTag("Untagged");
  run.RunFrames(1);
  EXPECT_FALSE(engine::Camera::main()->GetComponent<LevelIntroGlide>()->isGliding());
  ExpectNear(CameraPosition(), kPlaced);
}

// What another component sees of the camera on the level's first frame: the opening shot is in
// place from its start on, before any frame update reads the camera.
struct CameraProbe : engine::Component {
  std::vector<Vector3> seen;
  void Update() override { seen.push_back(CameraPosition()); }
};

TEST(LevelIntroGlide, TheFirstFramesUpdatesAlreadySeeTheFinish) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<CameraProbe>();
  run.RunFrames(1);
  const Vector3 finish = engine::FindWithTag("FinishPlatform")->transform()->position();
  ASSERT_EQ(probe->seen.size(), 1u);
  EXPECT_NEAR(probe->seen[0].x, finish.x, 1e-4f);
  EXPECT_NEAR(probe->seen[0].y, finish.y + 1.5f, 1e-4f);
}

}  // namespace
