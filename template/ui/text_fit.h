#pragma once
// A label that keeps its text inside its own rectangle by drawing it smaller.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

/// On a label (Text with a RectTransform) whose text may grow longer than its rectangle is wide
/// (the level number, the win view's balance). Whenever the text or the rectangle's width changes
/// (checked after all frame updates) the label's font size becomes its own size, or smaller when
/// the text would not fit the width less `_margin`, down to `_minFontSize`, the way PillFit fits
/// a pill's number. The text itself is never changed.
class TextFit : public engine::Component {
 public:
  engine::Ref<engine::Text> _text;  ///< the label; empty: the Text on this object
  float _margin = 0.0f;             ///< canvas units of the width kept clear
  int _minFontSize = 16;            ///< canvas units

  void Start() override;
  void LateUpdate() override;
  /// Fits the label to its current text and width now.
  void Fit();

 private:
  std::string _fitted;
  float _fittedWidth = -1.0f;
  int _fontSize = 0;  // the label's own size, taken at Start
  bool _started = false;
};
