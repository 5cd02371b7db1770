// Coins fade out as the camera comes close (the win close-up), and are untouched in ordinary play.

#include "project/level/near_camera_fade.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "project/controllers/camera_controller.h"
#include "project/controllers/level_intro_glide.h"
#include "project/level/coin_controller.h"
#include "tests/support/level_run.h"

namespace {

TEST(NearCameraFadeFactor, FullFarOffNoneCloseAndLinearBetween) {
  NearCameraFade fade;
  EXPECT_FLOAT_EQ(fade.FactorAt(30), 1);
  EXPECT_FLOAT_EQ(fade.FactorAt(10), 1);
  EXPECT_FLOAT_EQ(fade.FactorAt(8), 0.5f);
  EXPECT_FLOAT_EQ(fade.FactorAt(6), 0);
  EXPECT_FLOAT_EQ(fade.FactorAt(1), 0);
  fade._fadeFrom = fade._hideAt = 6;  // no fade band: a plain hide
  EXPECT_FLOAT_EQ(fade.FactorAt(6.01f), 1);
  EXPECT_FLOAT_EQ(fade.FactorAt(6), 0);
}

// Level 7 (risky coins) holds uncollected coins beside the finish; the close-up's camera comes
// within a few units of them.
TEST(NearCameraFadeInALevel, EveryCoinIsDrawnAsItIsInPlayAndHiddenWithTheCameraClose) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(7));
  run.RunFrames(3);
  auto coins = engine::FindObjectsByType<CoinController>();
  ASSERT_FALSE(coins.empty());
  for (CoinController* coin : coins) {
    auto* renderer = coin->GetComponent<engine::Renderer>();
    ASSERT_NE(coin->GetComponent<NearCameraFade>(), nullptr) << "every coin carries the fade";
    EXPECT_TRUE(renderer->enabled());
    EXPECT_FLOAT_EQ(renderer->material.color.a, 1.0f) << "ordinary play: the camera is far off";
  }
  // The camera is placed by hand here: its follow controller and the opening glide are off.
  engine::FindObjectOfType<CameraController>()->SetEnabled(false);
  if (auto* glide = engine::FindObjectOfType<LevelIntroGlide>()) glide->SetEnabled(false);
  engine::Transform* camera = engine::Camera::main()->transform();
  const engine::Vector3 coin = coins[0]->transform()->position();
  engine::Renderer* renderer = coins[0]->GetComponent<engine::Renderer>();
  camera->SetPosition(coin + engine::Vector3(0, 0, -3));
  run.RunFrames(1);
  EXPECT_FALSE(renderer->enabled()) << "three units from the camera";
  camera->SetPosition(coin + engine::Vector3(0, 0, -8));
  run.RunFrames(1);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_NEAR(renderer->material.color.a, 0.5f, 1e-3f) << "halfway through the fade";
  camera->SetPosition(coin + engine::Vector3(0, 0, -20));
  run.RunFrames(1);
  EXPECT_FLOAT_EQ(renderer->material.color.a, 1.0f);
}

}  // namespace
