/*
 * Runs the passes of a frame in a fixed order and can keep a copy of the result, with the hook id,
 * the capture flag and the last image in one static State.
 */
#include "engine/ui/frame_drawer.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"

namespace engine {

namespace {

struct State {
  int hook = 0;
  bool capture = false;
  FrameImage last;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

int FrameDrawer::Install() {
  // A non-zero id marks the hook as installed, so a repeated call returns it and adds no second
  // hook.
  if (S().hook == 0) S().hook = Engine::AddDrawHook([] { DrawFrame(); }, CallbackLifetime::Process);
  return S().hook;
}

void FrameDrawer::DrawFrame() {
  Gui::RunDrawers();
  if (!RenderDevice::Get()) return;
  Graphics::DrawCameras();
  DrawCanvases();
  Gui::DrawCommands();
  if (S().capture) {
    // The copy comes after the overlay so that it includes it; glFinish waits for the GL work
    // issued so far.
    glFinish();
    S().last = Screenshot::CaptureBound(Screen::width(), Screen::height());
  }
}

void FrameDrawer::SetCaptureFrames(bool capture) { S().capture = capture; }

const FrameImage& FrameDrawer::LastFrame() { return S().last; }

bool FrameDrawer::WriteLastFrame(const std::string& path, std::string* error) {
  return Screenshot::WritePng(path, S().last, error);
}

}  // namespace engine
