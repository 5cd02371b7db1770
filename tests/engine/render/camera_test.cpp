/*
 * Checks the camera's conversions between screen pixels and world space, along with the choice of
 * the main camera. The fixture fixes a 540 x 960 screen and a camera at z = -10 looking along +z,
 * and the expected numbers follow from these and the camera's default settings. Screen y grows
 * upwards, so 960 is the top edge.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

class CameraTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    InputFeed::SetScreenSize(540, 960);
    GameObject* o = GameObject::Create("Main Camera");
    o->SetTag("MainCamera");
    o->transform()->SetPosition({0, 0, -10});
    cam = o->AddComponent<Camera>();
  }
  Camera* cam = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, CentreRayLooksAlongForwardFromTheNearPlane) {
  const Ray r = cam->ScreenPointToRay({270, 480, 0});
  ExpectNear(r.direction, Vector3::forward);
  // Rays start on the near plane, 0.3 in front of the camera, and not at the camera itself.
  ExpectNear(r.origin, {0, 0, -10 + 0.3f});
}

TEST_F(CameraTest, TopEdgeRayMakesHalfTheFieldOfViewWithForward) {
  const Ray r = cam->ScreenPointToRay({270, 960, 0});
  // Half of a vertical field of view of 60 degrees.
  EXPECT_NEAR(Vector3::Angle(r.direction, Vector3::forward), 30.0f, 0.01f);
  EXPECT_GT(r.direction.y, 0.0f);
  // Right edge: the horizontal half-angle follows from the aspect ratio.
  const Ray right = cam->ScreenPointToRay({540, 480, 0});
  // The aspect ratio scales the tangent, not the angle: atan(0.57735 * 0.5625) is about 18
  // degrees, where scaling the angle would give 16.9.
  const float expected = std::atan(std::tan(30.0f * Mathf::Deg2Rad) * 540.0f / 960.0f) * Mathf::Rad2Deg;
  EXPECT_NEAR(Vector3::Angle(right.direction, Vector3::forward), expected, 0.01f);
  EXPECT_GT(right.direction.x, 0.0f);
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTripsForATurnedCamera) {
  cam->transform()->SetRotation(Quaternion::Euler(15, -20, 0));
  const Vector3 world(1.5f, -2, 4);
  const Vector3 screen = cam->WorldToScreenPoint(world);
  EXPECT_GT(screen.z, 0.0f);
  // The z of the screen point carries the depth, without which the way back would be ambiguous.
  ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f);
  // The ray through that screen point passes through the world point.
  const Ray r = cam->ScreenPointToRay(screen);
  // The dot product is a distance along the ray only because the direction has unit length.
  const float along = Vector3::Dot(world - r.origin, r.direction);
  ExpectNear(r.GetPoint(along), world, 2e-3f);
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheSize) {
  cam->orthographic = true;
  cam->orthographicSize = 5;
  const Ray top = cam->ScreenPointToRay({270, 960, 0});
  const Ray bottom = cam->ScreenPointToRay({0, 0, 0});
  ExpectNear(top.direction, Vector3::forward);
  ExpectNear(bottom.direction, Vector3::forward);
  EXPECT_NEAR(top.origin.y, 5.0f, 1e-3f);
  // The size is half the height; half the width is 5 * 0.5625 = 2.8125.
  EXPECT_NEAR(bottom.origin.x, -5.0f * 540.0f / 960.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  GameObject* other = GameObject::Create("Other");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  // The second camera is enabled but untagged, so it does not step in.
  EXPECT_EQ(Camera::main(), nullptr);
  other->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
}

TEST_F(CameraTest, ViewportRectLimitsThePixelArea) {
  // Fractions of the screen as x, y, width, height: the area starts at x = 270 and is 270 x 480
  // pixels. Its centre is (270 + 135, 240), the point used for the forward ray below.
  cam->rect = Vector4(0.5f, 0, 0.5f, 0.5f);
  const Vector4 r = cam->pixelRect();
  EXPECT_FLOAT_EQ(r.x, 270);
  EXPECT_FLOAT_EQ(r.z, 270);
  EXPECT_FLOAT_EQ(r.w, 480);
  ExpectNear(cam->ScreenPointToRay({405, 240, 0}).direction, Vector3::forward);
}

}  // namespace
}  // namespace engine
