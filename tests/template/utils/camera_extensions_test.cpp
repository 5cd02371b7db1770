/*
 * Checks that a camera's orthographic bounds take their height from the camera's size and their
 * width from the screen's aspect, with no depth and the camera's position as the centre.
 */
#include "template/utils/camera_extensions.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "tests/support/engine_test.h"

class CameraExtensionsTest : public test_support::EngineTest {};

TEST_F(CameraExtensionsTest, OrthographicBoundsFollowTheScreenAspect) {
  engine::InputFeed::SetScreenSize(1080, 1920);
  engine::GameObject* o = engine::GameObject::Create("Camera");
  o->transform()->SetPosition(engine::Vector3(1, 2, -10));
  auto* cam = o->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  const engine::Bounds b = CameraExtensions::OrthographicBounds(*cam);
  // The height is twice the size, 10, and the width is 10 * 1080 / 1920 = 5.625.
  EXPECT_FLOAT_EQ(b.size.x, 5.625f);
  EXPECT_FLOAT_EQ(b.size.y, 10);
  EXPECT_FLOAT_EQ(b.size.z, 0);
  EXPECT_FLOAT_EQ(b.center.x, 1);
  EXPECT_FLOAT_EQ(b.center.y, 2);
  EXPECT_FLOAT_EQ(b.center.z, -10);
  engine::InputFeed::SetScreenSize(540, 960);
}
