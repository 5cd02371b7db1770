/*
 * Builds a windowless OpenGL platform in dependency order: context, framebuffer, render device,
 * then the platform that owns the first two. Each failing step returns null and fills error if
 * given; teardown runs in reverse.
 */
#include "engine/platform/offscreen_platform.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/egl_context.h"
#include "engine/render/framebuffer.h"
#include "engine/render/gl.h"
#include "engine/render/render_device.h"
#include "engine/ui/frame_drawer.h"

namespace engine {

OffscreenPlatform::OffscreenPlatform(double frameSeconds) : HeadlessPlatform(frameSeconds) {}

std::unique_ptr<OffscreenPlatform> OffscreenPlatform::Create(int width, int height, std::string* error,
                                                             double frameSeconds) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "PLATFORM: offscreen size must be between 1x1 and 16384x16384";
    return nullptr;
  }
  std::string reason;
  auto context = EglContext::Create(&reason);
  if (!context) {
    if (error) *error = "PLATFORM: no offscreen OpenGL: " + reason;
    return nullptr;
  }
  auto target = std::make_unique<Framebuffer>();
  if (!target->Resize(width, height)) {
    if (error) *error = "PLATFORM: the offscreen framebuffer cannot be created";
    return nullptr;
  }
  // A surfaceless context has no default framebuffer, so drawing needs this target bound.
  target->Bind();
  if (!RenderDevice::Initialize(&reason)) {
    if (error) *error = reason;
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<OffscreenPlatform> p(new OffscreenPlatform(frameSeconds));
  p->context_ = std::move(context);
  p->target_ = std::move(target);
  InputFeed::SetScreenSize(width, height);
  FrameDrawer::Install();
  FrameDrawer::SetCaptureFrames(true);
  Log::Infof("PLATFORM: offscreen OpenGL target {}x{}", width, height);
  return p;
}

OffscreenPlatform::~OffscreenPlatform() {
  // GL objects can only be released while their context exists, so the context goes last.
  RenderDevice::Shutdown();
  target_.reset();
  context_.reset();
}

// With no window surface there are no buffers to swap; flushing submits the queued commands.
void OffscreenPlatform::Present() { glFlush(); }

}  // namespace engine
