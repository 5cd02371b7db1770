#include "engine/ui/button.h"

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

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke(name());
  return true;
}

void Button::SetPressedVisual(bool pressed) {
  if (Graphic* g = graphic()) g->tint = pressed ? pressedColor : Color::white;
}

}  // namespace engine
