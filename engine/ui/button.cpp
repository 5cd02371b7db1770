#include "engine/ui/button.h"

#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace engine {

ENGINE_REGISTER(Button, Component)
    .Field("interactable",  &Button::interactable)   // false: ignores the pointer, true
    .Field("onClick",       &Button::onClick)        // {"calls": [...]} run on click, in order
    .Field("pressedColor",  &Button::pressedColor)   // tint while held
    .Field("targetGraphic", &Button::targetGraphic); // graphic to tint; empty = own

namespace {
void PressOp(Button& b, const PersistentCall&) { b.Press(); }
}  // namespace

ENGINE_UI_OPERATIONS(Button)
    .Custom("Press", UiArgumentMode::Void, PressOp);

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

namespace {
std::vector<std::pair<int, std::function<void(Button&)>>>& PressListeners() {
  static std::vector<std::pair<int, std::function<void(Button&)>>> listeners;
  return listeners;
}
}  // namespace

int Button::AddPressListener(std::function<void(Button&)> listener) {
  static int next = 0;
  PressListeners().emplace_back(++next, std::move(listener));
  return next;
}

void Button::RemovePressListener(int id) {
  std::erase_if(PressListeners(), [id](const auto& l) { return l.first == id; });
}

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke(name());
  // A copy: a listener may add or remove listeners.
  const auto listeners = PressListeners();
  for (const auto& [id, listener] : listeners)
    if (listener) listener(*this);
  return true;
}

void Button::SetPressedVisual(bool pressed) {
  if (Graphic* g = graphic()) g->tint = pressed ? pressedColor : Color::white;
}

}  // namespace engine
