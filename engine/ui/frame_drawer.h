#pragma once
// Frame step 7 as one draw hook: cameras (renderers, line strips, particles), then screen UI, then
// the immediate overlay; and, when asked, a copy of the finished frame's pixels for screenshots.
// Platforms install it once (Install); it draws into whatever target their context has bound.

#include <string>

#include "engine/render/screenshot.h"

namespace engine {

/// Frame step 7 as one draw hook, installed once per process by the platform; keeps the last frame's
/// pixels when a capture was asked for. Main thread only.
class FrameDrawer {
 public:
  /// Adds the draw hook to the frame loop once (later calls do nothing). Returns the hook id.
  static int Install();
  /// Draws one whole frame now (cameras, canvases, overlay). The overlay's drawers run even
  /// without a render device; drawing itself is skipped then.
  static void DrawFrame();
  /// Keeps a copy of every frame drawn from now on (or stops with false), for LastFrame().
  static void SetCaptureFrames(bool capture);
  /// The last frame captured (empty image before the first, or headless).
  static const FrameImage& LastFrame();
  /// Writes LastFrame() as a PNG; false with `error` set when there is none or writing failed.
  static bool WriteLastFrame(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
