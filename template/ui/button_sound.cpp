/*
 * Keeps a press listener from OnEnable to OnDisable that plays the click.
 */
#include "template/ui/button_sound.h"

#include "engine/core/reflection.h"
#include "engine/ui/button.h"

void ButtonSound::OnEnable() {
  // The listener captures a Ref, not a bare `this`, so it can test that the component still
  // exists.
  engine::Ref<ButtonSound> self = this;
  _listener = engine::Button::AddPressListener([self](engine::Button&) {
    if (self && self->_source) self->_source->PlayOneShot();
  });
}

void ButtonSound::OnDisable() {
  engine::Button::RemovePressListener(_listener);
  _listener = 0;
}

ENGINE_REGISTER(ButtonSound, engine::Component)
    .Field("_source", &ButtonSound::_source);  // the click, played once per press
