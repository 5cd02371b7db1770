#pragma once
// engine/ui: canvases (this file), rect transforms, text, images, buttons and their persistent calls,
// the event system's hit test and the immediate-mode overlay. Depends on engine/core and
// engine/render. No switches. Main thread only. See docs/render.md.
//
// Canvases: the roots of screen UI. A root canvas (one with no canvas above it) covers the whole
// screen (Overlay) or its world camera's viewport (CameraViewport with worldCamera
// set; without a camera it behaves as an overlay). Its children lay out with RectTransforms in
// canvas units; one canvas unit is scaleFactor() screen pixels. A canvas is also its own UI
// raycaster: the event system hit-tests the Graphics below every enabled root canvas.
//
// Scaling (kept simple): with referenceResolution set (both above 0) the scale factor blends the
// width ratio and the height ratio of the canvas area to that resolution, in log space, by
// scaleByHeight (0 = width, 1 = height); otherwise it is the scaleFactor field (1 default).
//
// Drawing order: camera-space canvases, then overlays; within each group by sortingOrder, then by
// scene order. Inside a canvas, depth first: a parent before its children, siblings in order, so
// later elements are on top.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect.h"

namespace engine {

class Graphic;

enum class RenderMode {
  Overlay,
  CameraViewport,
};

/// The root of a tree of screen UI (or a nested canvas inside one): lays out its RectTransforms over
/// the screen or its camera's viewport, drawn after the cameras in frame step 7.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::Overlay;
  Ref<Camera> worldCamera;             ///< CameraViewport: the camera whose viewport it covers
  float planeDistance = 100.0f;        ///< CameraViewport: distance in front of the camera (kept for tools)
  int sortingOrder = 0;                ///< higher draws later (on top) and is hit first
  Vector2 referenceResolution;         ///< (0, 0): no reference scaling
  float scaleByHeight = 0.0f;     ///< 0 width .. 1 height
  float scaleFactorValue = 1.0f;       ///< used without a reference resolution ("scaleFactor" in files)

  /// Sets the camera (CameraViewport). Used by scene services that hand out the scene camera.
  void SetWorldCamera(Camera* camera) { worldCamera = camera; }
  /// True when no enabled canvas sits above this one.
  bool isRootCanvas() const;
  /// The root canvas of this one's tree (itself when it is a root).
  Canvas* rootCanvas() const;
  /// The screen area the canvas covers, in pixels from the bottom-left.
  Rect pixelArea() const;
  /// Screen pixels per canvas unit (of the root canvas).
  float scaleFactor() const;
  /// True when drawn in the camera-space group (a camera is set and the mode asks for it).
  bool usesCamera() const;

  /// Every enabled root canvas on active objects of the loaded scenes, in drawing order.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  /// The Graphics of this canvas's tree that are drawn, in drawing order (active objects, enabled).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
};

/// Draws every root canvas (frame step 7, after the cameras). No-op without a render device.
void DrawCanvases();

}  // namespace engine
