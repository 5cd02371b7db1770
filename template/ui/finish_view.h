#pragma once
// One finish screen (the win view or the lose view).

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "template/di/injected_mono.h"

namespace engine {
class Text;
}

/// A panel with an optional reward line and a press event. Hidden by its OnSyncStart (the scene's
/// first frame), shown by Show; the code never hides it again, since a press loads another scene.
class FinishView : public InjectedMono {
 public:
  engine::Ref<engine::GameObject> _earn;  ///< reward line (icon and number); may be empty
  engine::Ref<engine::Text> _earnText;    ///< the reward line's number; may be empty
  engine::Ref<engine::GameObject> _view;  ///< the view's panel
  engine::UiEvent _onPress;               ///< what the view's button does, wired in the scene

  /// Hides the panel.
  void OnSyncStart() override;
  /// Shows the panel; the reward line is visible only when showEarn is true, and its number is set
  /// to amountEarn in the short money form ("$200") whether visible or not.
  void Show(bool showEarn, int amountEarn);
  /// Runs the wired calls of _onPress in their order. Meant for the view's button.
  void OnCollect();
};
