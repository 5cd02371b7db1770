#include "engine/ui/gui.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

struct Drawer {
  int id;
  Ref<Component> owner;
  std::function<void()> fn;
};

struct State {
  std::vector<Drawer> drawers;
  std::vector<GuiCommand> commands;
  int nextId = 1;
};

State& S() {
  static State state;
  return state;
}

Rect ToScreen(const Rect& gui) {
  return Rect(gui.x, static_cast<float>(Screen::height()) - gui.y - gui.height, gui.width, gui.height);
}

}  // namespace

int Gui::AddDrawer(const Component& owner, std::function<void()> fn) {
  S().drawers.push_back({S().nextId, Ref<Component>(const_cast<Component*>(&owner)), std::move(fn)});
  return S().nextId++;
}

void Gui::RemoveDrawer(int id) {
  auto& d = S().drawers;
  d.erase(std::remove_if(d.begin(), d.end(), [id](const Drawer& x) { return x.id == id; }), d.end());
}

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
  State& s = S();
  s.commands.clear();
  // Dead owners leave the list; a drawer may add or remove drawers, so run over a copy.
  s.drawers.erase(std::remove_if(s.drawers.begin(), s.drawers.end(), [](const Drawer& d) { return !d.owner; }),
                  s.drawers.end());
  const std::vector<Drawer> drawers = s.drawers;
  for (const Drawer& d : drawers) {
    Component* owner = d.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) continue;
    try {
      d.fn();
    } catch (const std::exception& e) {
      Log::Errorf("UI: overlay drawer of \"{}\" failed: {}", owner->name(), e.what());
    } catch (...) {
      Log::Errorf("UI: overlay drawer of \"{}\" failed with an unknown exception", owner->name());
    }
  }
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
  S().drawers.clear();
  S().commands.clear();
}

}  // namespace engine
