// The level's opening shot: it starts on the finish, ends on the placed camera position by itself,
// and the start panel's release lands it at once.

#include "project/controllers/level_intro_glide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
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
