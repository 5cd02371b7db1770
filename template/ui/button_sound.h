#pragma once
// The click heard on every button press.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

/// While enabled, every button press that runs (engine::Button's press listeners) plays `_source`
/// once; a press that loads another scene is still heard, since one-shots outlive their source.
/// One per screen UI is enough: it hears the buttons of every canvas.
class ButtonSound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> _source;  ///< the click

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _listener = 0;
};
