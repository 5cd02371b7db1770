#include "src/tap_label.h"

#include <string>

#include "engine/core/reflection.h"

void TapLabel::OnSyncStart() {
  // Subscribed before any component's OnSyncAfterStart, so the counter's first signal arrives.
  if (_signalBus) _signalBus->Sub<TapsChanged>(this, &TapLabel::Show);
}

void TapLabel::Show(TapsChanged changed) {
  if (_text) _text->SetText("Taps: " + std::to_string(changed.taps));
}

ENGINE_REGISTER(TapLabel, InjectedMono)
    .Field("_text", &TapLabel::_text, engine::Get);  // the Text on the same object
