/*
 * Collects overlay commands and paints them in two steps that share one static State. RunDrawers
 * empties the queue and runs the registered callbacks, whose Label and Box calls append to it.
 * DrawCommands then walks the queue in insertion order and leaves it in place, so it can still be
 * read afterwards.
 */
#include "engine/ui/gui.h"

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

struct State {
  CallbackList<> drawers{"an overlay drawer"};
  std::vector<GuiCommand> commands;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const int resetHook = Engine::AddResetHook([] { Gui::Reset(); });

// Flips y: the input measures down to the top edge, the result up to the bottom edge. On a screen
// 600 pixels high, y 10 with height 20 becomes 600 - 10 - 20 = 570.
Rect ToScreen(const Rect& gui) {
  return Rect(gui.x, static_cast<float>(Screen::height()) - gui.y - gui.height, gui.width, gui.height);
}

}  // namespace

int Gui::AddDrawer(const Component& owner, std::function<void()> fn) { return S().drawers.Add(owner, std::move(fn)); }

void Gui::RemoveDrawer(int id) { S().drawers.Remove(id); }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  GuiCommand c;
  c.rect = rect;
  c.text = std::string(text);
  c.style = style;
  S().commands.push_back(std::move(c));
}

void Gui::Box(const Rect& rect, Color color) {
  GuiCommand c;
  c.rect = rect;
  c.boxColor = color;
  c.isBox = true;
  S().commands.push_back(std::move(c));
}

void Gui::RunDrawers() {
  // Clearing comes first, so commands queued before this call are dropped.
  S().commands.clear();
  S().drawers.Run("the overlay pass");
}

void Gui::DrawCommands() {
  RenderDevice* device = RenderDevice::Get();
  if (!device || S().commands.empty()) return;
  ui_draw::BeginScreenPass(*device);
  for (const GuiCommand& c : S().commands) {
    const Rect r = ToScreen(c.rect);
    if (c.isBox) ui_draw::FillRect(*device, r, c.boxColor);
    else ui_draw::DrawText(*device, r, c.text, static_cast<float>(c.style.fontSize), c.style.alignment,
                           c.style.wordWrap, c.style.textColor);
  }
  device->EndBatch();
}

const std::vector<GuiCommand>& Gui::commands() { return S().commands; }

void Gui::Reset() {
  S().drawers.Clear();
  S().commands.clear();
}

}  // namespace engine
