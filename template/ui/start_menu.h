#pragma once
// The start panel of a level: shown on the second frame, dismissed by the first pointer release,
// which starts the level.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

/// On its own object; reacts to one release only (it deactivates its object). The release counts
/// wherever it happens on the screen, buttons included; a cancelled first touch counts as its
/// release (Input::GetMouseButtonCancelled).
class StartMenu : public InjectedMono {
 public:
  /// Fired when the first release starts the level; carries nothing.
  struct OnStartLevel {};

  engine::Ref<engine::GameObject> _view;  ///< the start panel

  void Start() override;
  void Update() override;

  engine::Routine ShowView();
};
