#pragma once
// Button: runs its onClick event when the pointer is pressed and released over it (the event
// system decides; see EventSystem). While held, its target graphic is drawn tinted.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

class Button : public Component {
 public:
  bool interactable = true;
  UiEvent onClick;                                   ///< wired calls, then code listeners
  Color pressedColor = Color(0.78f, 0.78f, 0.78f);   ///< tint of the target graphic while held
  Ref<Graphic> targetGraphic;                        ///< empty: the Graphic on this object

  /// Runs onClick when interactable and active (what a click does), then the press listeners.
  /// Returns whether it ran.
  bool Press();
  /// Called with the button after each press that ran, in the order added (a click sound, say).
  /// Returns an id for RemovePressListener.
  static int AddPressListener(std::function<void(Button&)> listener);
  static void RemovePressListener(int id);
  /// Pressed-state display, driven by the event system.
  void SetPressedVisual(bool pressed);
  Graphic* graphic() const;

  void OnDisable() override { SetPressedVisual(false); }
};

}  // namespace engine
