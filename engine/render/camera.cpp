/*
 * Finds the cameras to draw with and converts points between world, viewport and screen space. The
 * conversions share pixelRect, which turns the viewport fractions into pixels, and aspect, which
 * derives from it. World to screen goes through the view and projection matrices; the way back is
 * computed directly from the field of view or the orthographic size, so a change to one direction
 * must be matched in the other. Nothing is cached, so results follow the transform, the fields and
 * the screen size at the time of the call.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_REGISTER_ENUM(CameraClearFlags)
    .Value("SolidColor", CameraClearFlags::SolidColor)
    .Value("Depth",      CameraClearFlags::Depth)
    .Value("Nothing",    CameraClearFlags::Nothing);

ENGINE_REGISTER_NAMED(Camera, Component, "Camera")
    .Field("fieldOfView",      &Camera::fieldOfView)       // vertical degrees, 60
    .Field("nearClipPlane",    &Camera::nearClipPlane)     // world units, 0.3
    .Field("farClipPlane",     &Camera::farClipPlane)      // world units, 1000
    .Field("orthographic",     &Camera::orthographic)      // false: perspective
    .Field("orthographicSize", &Camera::orthographicSize)  // half view height, 5
    .Field("clearFlags",       &Camera::clearFlags)        // SolidColor | Depth | Nothing
    .Field("backgroundColor",  &Camera::backgroundColor)   // clear colour
    .Field("depth",            &Camera::depth)             // draw order, 0
    .Field("cullingMask",      &Camera::cullingMask)       // layer bits, -1 = all
    .Field("rect",             &Camera::rect);             // viewport fractions (x, y, w, h)

Camera* Camera::main() {
  for (GameObject* o : FindGameObjectsWithTag("MainCamera")) {
    // A tagged object whose cameras are all disabled does not end the search; the next tagged
    // object is tried.
    for (Camera* c : o->GetComponents<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams;
  for (Camera* c : FindObjectsByType<Camera>())
    if (c->enabled()) cams.push_back(c);
  // Stable, so cameras of equal depth keep the order in which they were found.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

Vector4 Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The edges are clamped, not the size: x = -0.25 with width 0.5 on an 800 pixel screen gives x0
  // = 0 and x1 = 0.25, a viewport 200 pixels wide.
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  const float x1 = Mathf::Clamp01(rect.x + rect.z), y1 = Mathf::Clamp01(rect.y + rect.w);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().z); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().w); }

float Camera::aspect() const {
  const Vector4 r = pixelRect();
  // A viewport without height counts as square, which avoids a division by zero.
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Camera space looks down -z: flip z of the camera's (unscaled) pose.
  const Transform* t = transform();
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, -1)).inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
  const Vector3 camSpace = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
  const Vector4 clip = projectionMatrix() * Vector4(camSpace, 1.0f);
  // In perspective w is the distance in front of the camera, so a point level with the camera
  // would divide by zero. Behind the camera w is negative and x and y come out mirrored; callers
  // must check z.
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -camSpace.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
  const Vector3 v = WorldToViewportPoint(worldPoint);
  const Vector4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
  const Transform* t = transform();
  const float nx = viewportPoint.x * 2 - 1, ny = viewportPoint.y * 2 - 1;
  const float dist = viewportPoint.z;
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, dist};
  } else {
    // Half the view height at distance 1. With 90 degrees, aspect 2 and dist 10, viewport point
    // (1, 0.5) becomes local (20, 0, 10).
    const float halfH = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    local = {nx * halfH * aspect() * dist, ny * halfH * dist, dist};
  }
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
  const Vector4 r = pixelRect();
  // An empty viewport maps to its centre.
  const float vx = r.z > 0 ? (screenPoint.x - r.x) / r.z : 0.5f;
  const float vy = r.w > 0 ? (screenPoint.y - r.y) / r.w : 0.5f;
  return ViewportToWorldPoint({vx, vy, screenPoint.z});
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  // Both points lie on one line through the camera, one unit of depth apart, so their difference
  // gives the direction.
  const Vector3 farPoint = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClipPlane + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace engine
