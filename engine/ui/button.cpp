#include "engine/ui/button.h"

#include <utility>

#include "engine/core/callback_list.h"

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
// Process-wide, as buttons are; Engine::Reset does not clear it (an owner's listener leaves with
// its owner).
CallbackList<Button&>& PressListeners() {
  static CallbackList<Button&> listeners{"a button press listener"};
  return listeners;
}
}  // namespace

int Button::AddPressListener(std::function<void(Button&)> listener) {
  return PressListeners().Add(std::move(listener));
}

int Button::AddPressListener(const Component& owner, std::function<void(Button&)> listener) {
  return PressListeners().Add(owner, std::move(listener));
}

void Button::RemovePressListener(int id) { PressListeners().Remove(id); }

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke(name());
  PressListeners().Run("the press of button \"" + name() + "\"", *this);
  return true;
}

void Button::SetPressedVisual(bool pressed) {
  if (Graphic* g = graphic()) g->tint = pressed ? pressedColor : Color::white;
}

}  // namespace engine
