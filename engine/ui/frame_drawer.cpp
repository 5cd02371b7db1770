/*
 * Runs one frame's drawing as a single hook and keeps its state in one process-wide object.
 * Overlay drawers run first and fill the command list, then cameras, canvases and those commands
 * are drawn in turn, so later layers cover earlier ones. When capture is on, the finished pixels
 * replace the stored frame that LastFrame and WriteLastFrame read.
 */
#include "engine/ui/frame_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/save_health.h"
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

// While progress is not being kept (engine/core/save_health.h): a small strip along the bottom of
// the screen, over everything else, until a save succeeds again.
void QueueSaveNotice() {
  const std::string notice = SaveHealth::Notice();
  if (notice.empty()) return;
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  constexpr int kFont = 13;
  // Wrapped lines from the font's typical advance (about 0.55 em), as few as fit.
  const float perLine = std::max(20.0f, (width - 20.0f) / (kFont * 0.55f));
  // Counts bytes, not glyphs, and stops at four lines: at width 400 about 53 fit per line, so 120
  // bytes give 3 lines and a box 63 pixels high.
  const float lines = std::min(4.0f, std::ceil(static_cast<float>(notice.size()) / perLine));
  const float boxHeight = lines * (kFont + 4.0f) + 12.0f;
  Gui::Box(Rect(4, height - boxHeight - 4, width - 8, boxHeight), Color(0.25f, 0.05f, 0.02f, 0.9f));
  GuiStyle style;
  style.fontSize = kFont;
  style.wordWrap = true;
  style.textColor = Color(1.0f, 0.85f, 0.6f, 1.0f);
  Gui::Label(Rect(10, height - boxHeight + 2, width - 20, boxHeight - 8), notice, style);
}

}  // namespace

int FrameDrawer::Install() {
  // Zero means not installed, so a repeated call returns the stored id.
  if (S().hook == 0) S().hook = Engine::AddDrawHook([] { DrawFrame(); }, CallbackLifetime::Process);
  return S().hook;
}

void FrameDrawer::DrawFrame() {
  Gui::RunDrawers();
  // Must follow RunDrawers, which replaces the command list and would drop the notice.
  QueueSaveNotice();
  if (!RenderDevice::Get()) return;
  Graphics::DrawCameras();
  DrawCanvases();
  Gui::DrawCommands();
  if (S().capture) {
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
