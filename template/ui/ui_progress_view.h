#pragma once
// The level progress panel.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "template/ui/ui_progress_data.h"

class UiProgressViewBar;

/// Shows or hides the progress panel and hands the data to its bar. Nothing drives it on its own:
/// the caller decides when and with what values SignalOnEvent runs.
class UiProgressView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _panel;     ///< the whole progress panel
  engine::Ref<UiProgressViewBar> _viewBar;    ///< its bar

  /// Shows the panel when data.IsActiveView, hides it otherwise; updates the bar either way.
  void SignalOnEvent(const UiProgressData& data);
};
