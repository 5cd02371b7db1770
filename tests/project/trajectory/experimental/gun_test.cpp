// Gun (content/experiments/gun.json): aims at the pointer in its own plane, previews every frame,
// fires on a click, and its fired bullets are not carried ahead by the next previews.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "project/trajectory/experimental/gun.h"
#include "project/trajectory/experimental/trajectory_renderer_advanced.h"
#include "tests/support/content_scene.h"

using engine::Vector3;

namespace {

TEST(Gun, AimsAtThePointerInItsPlaneAndFiresABulletThatKeepsItsFlight) {
  level_run::LevelRun run;
  engine::Physics::SetAutoSimulation(true);
  // The scene's camera at (0, 4, -20) looks along +z; the gun stands at (-6, 0, 0). Find the
  // pixel of the world point (-2, 3, 0) first, then script the pointer there.
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(content_scene::Load("content/experiments/gun.json"));
  run.RunFrames(1);
  const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(Vector3(-2, 3, 0));
  const std::string x = std::to_string(screen.x), y = std::to_string(screen.y);
  run.SetInput(R"({"events": [{"frame": 3, "pointer": "move", "x": )" + x + R"(, "y": )" + y +
               R"(}, {"frame": 10, "pointer": "tap", "x": )" + x + R"(, "y": )" + y + R"(}]})");
  run.RunFrames(8);

  auto* gun = engine::FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  const Vector3 expected = Vector3(4, 3, 0) * gun->Power;
  level_run::ExpectNear(gun->aim(), expected, 2e-2f);
  level_run::ExpectNear(gun->transform()->forward(), expected.normalized(), 1e-3f);
  level_run::ExpectNear(gun->Trajectory->lastPath()[0], Vector3(-6, 0, 0));

  run.RunFrames(3);  // the click at frame 10 fired
  engine::GameObject* bullet = content_scene::Find("Bullet");
  ASSERT_NE(bullet, nullptr);
  auto* body = bullet->GetComponent<engine::Rigidbody>();
  const Vector3 before = body->position();
  run.RunFrames(1);  // one more preview; the bullet moves by about one frame only
  EXPECT_LT(engine::Vector3::Distance(body->position(), before), 0.5f);
  EXPECT_GT(body->velocity().x, 0.0f);
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
