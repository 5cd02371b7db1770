/*
 * Fits a pill to its label: the text is measured at the font size taken in Start, shrunk if it is
 * too wide, and the pill's width is set from the result. LateUpdate repeats this only when the
 * text differs from the last one fitted.
 */
#include "template/ui/pill_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

int ShrunkFontSize(float measured, float room, int fontSize, int minFontSize) {
  if (!(measured > room && measured > 0.0f)) return fontSize;
  // Text 235 wide in a room of 188 at size 40 gives 32; flooring keeps the scaled size from
  // rounding up past the room.
  return std::max(minFontSize, static_cast<int>(std::floor(static_cast<float>(fontSize) * room / measured)));
}

void PillFit::Start() {
  if (_text) _fontSize = _text->fontSize;
  _started = true;
  Fit();
}

void PillFit::LateUpdate() {
  if (_text && _text->GetText() != _fitted) Fit();
}

void PillFit::Fit() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!_text || rect == nullptr || !_started) return;
  _fitted = _text->GetText();
  engine::Font* font = _text->font();
  if (font == nullptr) return;
  // Measuring at the size from Start, not the current one, lets the font grow back when the text
  // gets shorter.
  const float measured = font->MeasureWidth(_fitted, static_cast<float>(_fontSize));
  const float room = _maxWidth - _padding;
  const int size = ShrunkFontSize(measured, room, _fontSize, _minFontSize);
  const float width = size == _fontSize ? measured : font->MeasureWidth(_fitted, static_cast<float>(size));
  _text->fontSize = size;
  // With the default fields, text 100 wide gives 112 + 100 + 8 = 220.
  rect->sizeDelta.x = std::clamp(_padding + width + 8.0f, _minWidth, _maxWidth);
}

ENGINE_REGISTER(PillFit, engine::Component)
    .Field("_text",        &PillFit::_text)          // the pill's label
    .Field("_padding",     &PillFit::_padding)       // canvas units that are not text, 112
    .Field("_minWidth",    &PillFit::_minWidth)      // canvas units, 200
    .Field("_maxWidth",    &PillFit::_maxWidth)      // canvas units, 300
    .Field("_minFontSize", &PillFit::_minFontSize);  // canvas units, 16
