#pragma once
// The offscreen platform: headless timing and input (fixed frame time, scripted input, frame
// limit; see HeadlessPlatform) with an EGL surfaceless OpenGL context drawing into an offscreen
// framebuffer of a chosen size, so frames and screenshots need no display server.

#include <memory>
#include <string>

#include "engine/platform/headless_platform.h"

namespace engine {

class EglContext;
class Framebuffer;

/// Headless timing and input with a surfaceless EGL context and an offscreen framebuffer: frames are
/// drawn and can be captured with no display server. Create returns nullptr (and why) when EGL cannot
/// make a context. Main thread only.
class OffscreenPlatform : public HeadlessPlatform {
 public:
  /// Creates the context, the render device and a width x height target; sets the screen size and
  /// installs the frame drawer with frame capture on. nullptr with `error` when EGL cannot.
  static std::unique_ptr<OffscreenPlatform> Create(int width, int height, std::string* error = nullptr,
                                                   double frameSeconds = 1.0 / 60.0);
  ~OffscreenPlatform() override;

  void Present() override;
  bool IsHeadless() const override { return false; }

 private:
  explicit OffscreenPlatform(double frameSeconds);
  std::unique_ptr<EglContext> context_;
  std::unique_ptr<Framebuffer> target_;
};

}  // namespace engine
