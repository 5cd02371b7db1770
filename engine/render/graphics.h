#pragma once
// engine/render: cameras, meshes, materials, renderers, line strips, particles, animators, lights,
// fonts, the OpenGL device and screenshots. Depends on engine/core, OpenGL 3.3 core through EGL or
// SDL's context, and stb (truetype, image write). One switch: CANNON_FONT names the .ttf file for
// text (else DejaVu Sans from Debian's fonts-dejavu-core). Without a GL context every component
// keeps its state and nothing is drawn. Main thread only. See docs/render.md.
//
// The world pass of a frame's drawing (frame step 7, first part): every enabled camera in depth
// order clears its viewport and draws the enabled renderers on its culling layers: opaque meshes
// first (by render queue), then the blended groups in this order: transparent meshes, line
// strips, particles (each group by render queue, then from back to front). Screen UI and immediate overlays follow (engine/ui).

#include "engine/core/math.h"

namespace engine {

class Camera;

/// The world pass described above and the drawing helpers around it. Main thread only; does nothing
/// without a render device.
class Graphics {
 public:
  /// Draws every camera into the bound target of the screen's size. No-op without a render device.
  /// Clears the whole target to black first when no camera exists. Returns the cameras drawn.
  static int DrawCameras();
  /// Draws one camera (viewport, clear, renderers).
  static void DrawCamera(Camera& camera);
  /// Number of renderers drawn by the last DrawCameras (all cameras together).
  static int lastDrawnRenderers();
  /// Meshes left out of the last frame's camera passes because their world box lay outside the
  /// camera's view.
  static int lastCulledRenderers();
};

}  // namespace engine
