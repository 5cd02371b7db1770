/*
 * Draws a progress record as a bar width and two level numbers. Awake stores the bar's full length
 * once, and UpdateData scales that stored length, so repeated updates do not compound.
 */
#include "template/ui/ui_progress_view_bar.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void UiProgressViewBar::Awake() {
  // Has to run before the first UpdateData, which overwrites the width measured here; until then
  // the stored length is 0.
  if (!_bar) return;
  const engine::Rect r = _bar->rect();
  _totalBarLength = r.xMax() - r.xMin();
}

void UiProgressViewBar::UpdateData(const UiProgressData& data) {
  // A length of 400 at fraction 0.25 gives 100; a fraction above 1 draws past the full length.
  if (_bar) _bar->sizeDelta = engine::Vector2(_totalBarLength * data.ProgressProc, _bar->sizeDelta.y);
  if (_currentLevelText) _currentLevelText->SetText(std::to_string(data.CurrentLevel));
  if (_nextLevelText) _nextLevelText->SetText(std::to_string(data.NextLevel));
}

ENGINE_REGISTER_STRUCT(UiProgressData)
    .Field("IsActiveView", &UiProgressData::IsActiveView)  // panel shown
    .Field("ProgressProc", &UiProgressData::ProgressProc)  // filled fraction, 0..1
    .Field("CurrentLevel", &UiProgressData::CurrentLevel)  // number at the bar's start
    .Field("NextLevel", &UiProgressData::NextLevel);       // number at its end

ENGINE_REGISTER(UiProgressViewBar, engine::Component)
    .Field("_currentLevelText", &UiProgressViewBar::_currentLevelText)  // label
    .Field("_nextLevelText", &UiProgressViewBar::_nextLevelText)        // label
    .Field("_bar", &UiProgressViewBar::_bar);                           // fill bar, at full length in the file
