/*
 * Splits one progress record: the visibility flag switches the panel, the whole record goes to the
 * bar, and an empty reference is skipped.
 */
#include "template/ui/ui_progress_view.h"

#include "engine/core/reflection.h"
#include "template/ui/ui_progress_view_bar.h"

void UiProgressView::SignalOnEvent(const UiProgressData& data) {
  if (_panel) _panel->SetActive(data.IsActiveView);
  if (_viewBar) _viewBar->UpdateData(data);
}

ENGINE_REGISTER(UiProgressView, engine::Component)
    .Field("_panel", &UiProgressView::_panel)      // progress panel
    .Field("_viewBar", &UiProgressView::_viewBar);  // its bar
