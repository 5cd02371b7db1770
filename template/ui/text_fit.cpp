/*
 * Shrinks a label's font to suit its rectangle, which is only read. Start records the full size,
 * and LateUpdate refits when the text or the width differs from what Fit last stored.
 */
#include "template/ui/text_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/ui/pill_fit.h"

void TextFit::Start() {
  if (!_text) _text = GetComponent<engine::Text>();
  if (_text) _fontSize = _text->fontSize;
  // Must be set before the call below, since Fit returns early until it is true.
  _started = true;
  Fit();
}

void TextFit::LateUpdate() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (_text && rect != nullptr && (_text->GetText() != _fitted || rect->rect().width != _fittedWidth)) Fit();
}

void TextFit::Fit() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!_text || rect == nullptr || !_started) return;
  _fitted = _text->GetText();
  _fittedWidth = rect->rect().width;
  engine::Font* font = _text->font();
  if (font == nullptr) return;
  const float measured = font->MeasureWidth(_fitted, static_cast<float>(_fontSize));
  // A margin wider than the rectangle leaves a room of 0, so text of positive width drops to
  // _minFontSize.
  const float room = std::max(0.0f, _fittedWidth - _margin);
  _text->fontSize = ShrunkFontSize(measured, room, _fontSize, _minFontSize);
}

ENGINE_REGISTER(TextFit, engine::Component)
    .Field("_text",        &TextFit::_text)          // the label
    .Field("_margin",      &TextFit::_margin)        // canvas units kept clear, 0
    .Field("_minFontSize", &TextFit::_minFontSize);  // canvas units, 16
