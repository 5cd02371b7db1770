// Every level's start view (the main camera where the level places it, at the 9:16 design shape)
// shows its solid geometry whole (stones, platforms, the finish), and its lava either whole or
// running off both sides: no end of a pool is cut off at one edge (level 28 cut off its right-most
// stone and the end of its lava).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/level_intro_glide.h"
#include "tests/support/content_scene.h"
#include "tests/support/level_run.h"

namespace {

// Makes one test per level from the build list, leaving out its first scene, and projects the
// corners of the level's solid boxes through the main camera into viewport coordinates, where 0 to
// 1 is on screen. The list is read straight from the JSON because the test parameters are needed
// before a test has installed any content. Each test holds the camera still at the position in the
// level file, so play and intro movement do not affect the result.
std::vector<std::string> Levels() {
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/content/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  std::vector<std::string> levels;
  for (std::size_t i = 1; i < build["scenes"].size(); ++i) levels.push_back(build["scenes"][i].get<std::string>());
  return levels;
}

class StartView : public testing::TestWithParam<std::string> {};

TEST_P(StartView, ShowsTheWholeGeometry) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(engine::content::ContentLoader::BuildIndexForScene(GetParam())));
  std::ifstream in(std::string(CANNON_SOURCE_DIR) + "/" + GetParam());
  const nlohmann::json level = nlohmann::json::parse(in);
  // Taken from the file, not from the running scene, where the camera may already have been moved.
  engine::Vector3 placed;
  for (const auto& o : level["objects"])
    if (o.value("name", "") == "Main Camera") {
      const auto& p = o["transform"]["position"];
      placed = engine::Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
  engine::FindObjectOfType<CameraController>()->SetEnabled(false);
  if (auto* glide = engine::FindObjectOfType<LevelIntroGlide>()) glide->SetEnabled(false);
  run.RunFrames(2);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // Set after the last frame, so nothing moves the camera again before the corners are projected.
  camera->transform()->SetPosition(placed);
  engine::GameObject* geometry = content_scene::Find("Geometry");
  ASSERT_NE(geometry, nullptr);
  for (engine::Renderer* r : geometry->GetComponentsInChildren<engine::Renderer>()) {
    engine::GameObject* object = r->gameObject();
    auto* box = object->GetComponent<engine::BoxCollider>();
    if (box == nullptr || box->isTrigger()) continue;  // wind zones and their streaks may run off
    const engine::Bounds b = r->bounds();
    // Both start beyond the opposite edge. A pool wholly right of 2 keeps left at 2 and still
    // fails both cases below.
    float left = 2, right = -1;
    // The bits of i choose min or max per axis: i = 5 gives max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
      const engine::Vector3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                   i & 4 ? b.max().z : b.min().z);
      const engine::Vector3 v = camera->WorldToViewportPoint(corner);
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      // Lava adds only to the horizontal span, so it may run off the top or bottom.
      if (object->CompareTag("Lava")) continue;
      EXPECT_TRUE(v.x >= -0.002f && v.x <= 1.002f && v.y >= -0.002f && v.y <= 1.002f)
          << object->name() << " corner (" << corner.x << ", " << corner.y << ", " << corner.z
          << ") is at viewport (" << v.x << ", " << v.y << ")";
    }
    if (object->CompareTag("Lava")) {
      // A span of -0.3 to 1.2 runs off both sides and passes; -0.3 to 0.8 is neither whole nor
      // across and fails.
      const bool whole = left >= -0.002f && right <= 1.002f, across = left < 0 && right > 1;
      EXPECT_TRUE(whole || across) << object->name() << " spans viewport x " << left << " to " << right
                                   << ": one end is cut off";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StartView, testing::ValuesIn(Levels()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // Test names allow only letters, digits and underscores and must be
                           // unique, so level file stems have to be too.
                           return std::filesystem::path(info.param).stem().string();
                         });

}  // namespace
