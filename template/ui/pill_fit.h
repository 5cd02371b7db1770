#pragma once
// A HUD pill that fits its number: it widens for longer text and shrinks the text past its limit.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

/// The font size at which text `measured` canvas units wide at `fontSize` fits `room`: `fontSize`
/// itself when it fits, else scaled down in proportion, but never below `minFontSize`.
int ShrunkFontSize(float measured, float room, int fontSize, int minFontSize);

/// On a pill (a RectTransform with point anchors) whose label `_text` fills it but for `_padding`
/// canvas units (icon and margins). Whenever the label's text changes (checked after all frame
/// updates) the pill's width becomes padding + text width, kept within `_minWidth`..`_maxWidth`;
/// text too long for the widest pill is drawn smaller, down to `_minFontSize`, so that it always
/// stays inside. The text itself is never changed.
class PillFit : public engine::Component {
 public:
  engine::Ref<engine::Text> _text;  ///< the pill's label
  float _padding = 112.0f;          ///< canvas units of the pill that are not text
  float _minWidth = 200.0f;         ///< canvas units
  float _maxWidth = 300.0f;         ///< canvas units; keep clear of the level label
  int _minFontSize = 16;            ///< canvas units

  void Start() override;
  void LateUpdate() override;
  /// Fits the pill to the label's current text now.
  void Fit();

 private:
  std::string _fitted;
  int _fontSize = 0;  // the label's own size, taken at Start
  bool _started = false;
};
