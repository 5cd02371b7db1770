/*
 * Draws a smoothed frame time readout. Update blends each frame's duration into deltaTime, Label
 * formats it, and DrawOverlay paints it through a drawer registered in OnEnable and removed in
 * OnDisable.
 */
#include "template/utils/fps_display.h"

#include <fmt/format.h>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/gui.h"

void FPSDisplay::OnEnable() { drawer_ = engine::Gui::AddDrawer(*this, [this] { DrawOverlay(); }); }

void FPSDisplay::OnDisable() {
  engine::Gui::RemoveDrawer(drawer_);
  drawer_ = 0;
}

void FPSDisplay::Start() { engine::Application::SetTargetFrameRate(60); }

// Moves a tenth of the way to the newest duration. Starting from 0, steady 16.7 ms frames read
// 1.67 ms at first, so early rates look too high.
void FPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Label() const {
  // Before the first frame the rate would be a division by zero; fmt writes "inf", which is honest.
  return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

void FPSDisplay::DrawOverlay() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  // Multiplying first loses less to integer division: 1080 gives 21, not 20.
  const int size = h * 2 / 100;
  engine::GuiStyle style;
  style.alignment = engine::TextAnchor::UpperLeft;
  style.fontSize = size;
  style.textColor = engine::Color(0, 0, 0.5f, 1);
  engine::Gui::Label(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(size)), Label(), style);
}

ENGINE_REGISTER(FPSDisplay, engine::Component);
