#pragma once
// The fill bar and the two level numbers of the progress view.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "template/ui/ui_progress_data.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

/// Takes the fill bar's width when the engine creates it as the full length; the bar must be laid
/// out at full length then, with anchors not stretched horizontally (so sizeDelta.x is its width).
class UiProgressViewBar : public engine::Component {
 public:
  engine::Ref<engine::Text> _currentLevelText;  ///< number at the start of the bar
  engine::Ref<engine::Text> _nextLevelText;     ///< number at its end
  engine::Ref<engine::RectTransform> _bar;      ///< the fill bar
  float _totalBarLength = 0;                    ///< full width in canvas units, measured in Awake

  /// Measures the full length.
  void Awake() override;
  /// Sets the bar's width to the full length times data.ProgressProc (height kept) and writes the
  /// two numbers.
  void UpdateData(const UiProgressData& data);
};
