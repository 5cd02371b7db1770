#pragma once
// Cameras: what part of the world is drawn and how screen points map to world rays.
//
// A camera looks along its transform's +z with +y up. Screen points are in pixels from the
// bottom-left corner of the screen (Screen::width x Screen::height), the same space as
// Input::mousePosition; z of a screen point is the distance in world units in front of the camera.
// The camera's projection needs no GL context, so ray and point conversions work headless.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// What a camera clears before drawing.
enum class CameraClearFlags {
  SolidColor,  ///< colour and depth (backgroundColor)
  Depth,       ///< depth only (draws over lower-depth cameras)
  Nothing,
};

/// A camera component: projection, viewport, clear and depth order, and the conversions between
/// screen points, viewport points and world rays (which work headless). Main thread only.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;            ///< vertical, degrees (perspective)
  float nearClipPlane = 0.3f;           ///< world units
  float farClipPlane = 1000.0f;         ///< world units
  bool orthographic = false;
  float orthographicSize = 5.0f;        ///< half the view height in world units (orthographic)
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
  float depth = 0.0f;                   ///< cameras draw in increasing depth order
  int cullingMask = -1;                 ///< bit per layer; renderers on cleared layers are skipped
  Vector4 rect = Vector4(0, 0, 1, 1);   ///< viewport (x, y, width, height) as screen fractions

  /// The first enabled camera on an active object tagged "MainCamera" in the loaded scenes, or
  /// nullptr. Not cached: the answer follows scene changes at once.
  static Camera* main();
  /// Every enabled camera on active objects of the loaded scenes, sorted by depth (stable).
  static std::vector<Camera*> allCameras();

  /// Viewport in pixels (x, y, width, height) from rect and the screen size.
  Vector4 pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the viewport.
  float aspect() const;

  /// Camera-space to clip-space (OpenGL conventions).
  Matrix4x4 projectionMatrix() const;
  /// World to camera space (camera looks down -z in camera space, as OpenGL expects).
  Matrix4x4 worldToCameraMatrix() const;

  /// A ray from the camera through a screen point (pixels; z ignored). Its origin lies on the near
  /// plane; its direction is unit length.
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  /// Screen point (pixels) of a world point; z is its distance in front of the camera (negative
  /// behind it).
  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
  /// World point at screen point (x, y pixels) and z world units in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  /// Viewport point (0..1 over the camera's rect) of a world point; z as WorldToScreenPoint.
  Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
  Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
};

}  // namespace engine
