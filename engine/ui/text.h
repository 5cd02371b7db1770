#pragma once
// Text: a UTF-8 label drawn with a TrueType font inside its rectangle, aligned and wrapped.
// The font is the engine's default (DejaVu Sans; see Font::Default) unless `fontPath` names
// another .ttf file. Glyphs outside Latin-1 show as '?'.

#include <memory>
#include <string>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace engine {

/// A UI label: UTF-8 text in a TrueType font, aligned and wrapped inside its rectangle.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;                         ///< canvas units (pixels at scale factor 1)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;                          ///< break lines at spaces to fit the width
  float lineSpacing = 1.0f;
  std::string fontPath;                      ///< empty: the default font

  ///@{
  /// Label text (same as the field).
  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  ///@}
  /// The font used (loaded on first use); nullptr when none can be loaded.
  Font* font();

  void DrawUi(RenderDevice& device, const Rect& screenRect, Vector2 scale) override;
  /// Bakes the glyph atlas this label is drawn with at canvas scale `scale` (screen pixels per
  /// canvas unit) and, when a render device exists, uploads it, so that the first frame the label
  /// is shown does no font work. Works on an inactive label; headless it only bakes. Returns
  /// whether anything had to be done (false: already prepared).
  bool Prepare(float scale);

 private:
  std::shared_ptr<Font> font_;
  std::string loadedPath_;
  bool failed_ = false;
};

}  // namespace engine
