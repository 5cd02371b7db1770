#include "template/ui/button_sound.h"

#include "engine/core/reflection.h"
#include "engine/ui/button.h"

void ButtonSound::OnEnable() {
  // Owned: the listener never outlives this component.
  _listener = engine::Button::AddPressListener(*this, [this](engine::Button&) {
    if (_source) _source->PlayOneShot();
  });
}

void ButtonSound::OnDisable() {
  engine::Button::RemovePressListener(_listener);
  _listener = 0;
}

ENGINE_REGISTER(ButtonSound, engine::Component)
    .Field("_source", &ButtonSound::_source);  // the click, played once per press
