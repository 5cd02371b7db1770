#pragma once
// The tutorial hand that teaches press and drag at the start of a level.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

namespace engine {
class RectTransform;
}

/// Shows the tutorial view when ClickTutorialSignal arrives: the hand shrinks 20 steps of 0.01
/// (one step per 0.01 s of scaled time, so one per frame at 60 fps), then after 0.5 s the circle
/// goes and the view glides 6 units per step up and down, turning within 10 units of +-200 around
/// where it stood. The next press of the pointer stops every routine and hides the view. The view
/// should start hidden in the scene.
class ClickTutorialUi : public InjectedMono {
 public:
  /// Fired by the start menu with IsActive true when the level starts.
  struct ClickTutorialSignal {
    bool IsActive = false;
  };

  engine::Ref<engine::RectTransform> _view;   ///< the tutorial view (hand and circle); this moves
  engine::Ref<engine::GameObject> _circle;    ///< the press circle
  engine::Ref<engine::RectTransform> _hand;   ///< the hand image; this shrinks

  /// Subscribes OnTutorialSignal.
  void OnSyncStart() override;
  /// Shows the view and the circle and starts the press animation (the field is not read).
  void OnTutorialSignal(ClickTutorialSignal obj);
  /// A press of the primary pointer button stops the animation and hides the tutorial.
  void Update() override;

  /// The press animation; owned by this component, started by OnTutorialSignal; ends by starting
  /// AnimateHand after its 20th step.
  engine::Routine AnimateScale();
  /// The endless glide; owned by this component; ends only when its routines are stopped.
  engine::Routine AnimateHand();
  /// Hides the view and the circle.
  void DisableTutorial();
};
