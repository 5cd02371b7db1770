#pragma once
// Button: runs its onClick event when the pointer is pressed and released over it (the event
// system decides; see EventSystem). While held, its target graphic is drawn tinted.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

/// A pressable UI element: the event system calls Press when the pointer goes down and up over it.
/// Needs a Graphic on its object (or `targetGraphic`) to be hit. Main thread only.
class Button : public Component {
 public:
  bool interactable = true;
  UiEvent onClick;                                   ///< wired calls, then code listeners
  Color pressedColor = Color(0.78f, 0.78f, 0.78f);   ///< tint of the target graphic while held
  Ref<Graphic> targetGraphic;                        ///< empty: the Graphic on this object

  /// Runs onClick when interactable and active (what a click does), then the press listeners.
  /// Returns whether it ran.
  bool Press();
  /// Called with the button after each press that ran, for every button of the process (a click
  /// sound, say). The listeners are a CallbackList (engine/core/callback_list.h): they run in the
  /// order added; one added during a press first hears the next press; one removed during a press
  /// does not run again, not even later in that press; one that throws is logged ("CORE: a button
  /// press listener failed in ...") and the others still run. Returns an id for
  /// RemovePressListener. Main thread only.
  static int AddPressListener(std::function<void(Button&)> listener);
  /// As above, for a listener that runs only while `owner` is active and enabled and leaves the
  /// list when the owner is destroyed.
  static int AddPressListener(const Component& owner, std::function<void(Button&)> listener);
  /// Removes a listener by id; an unknown id changes nothing.
  static void RemovePressListener(int id);
  /// Pressed-state display, driven by the event system.
  void SetPressedVisual(bool pressed);
  Graphic* graphic() const;

  void OnDisable() override { SetPressedVisual(false); }
};

}  // namespace engine
