/*
 * Draws a label through ui_draw::DrawText with a font that is resolved on demand. Both DrawUi and
 * Prepare get it from font(), which loads a custom path once and falls back to the default font on
 * failure. Prepare does the atlas work ahead of the first draw.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/render/render_device.h"
#include "engine/ui/ui_draw.h"

namespace engine {

ENGINE_REGISTER_ENUM(TextAnchor)
    .Value("UpperLeft",    TextAnchor::UpperLeft)
    .Value("UpperCenter",  TextAnchor::UpperCenter)
    .Value("UpperRight",   TextAnchor::UpperRight)
    .Value("MiddleLeft",   TextAnchor::MiddleLeft)
    .Value("MiddleCenter", TextAnchor::MiddleCenter)
    .Value("MiddleRight",  TextAnchor::MiddleRight)
    .Value("LowerLeft",    TextAnchor::LowerLeft)
    .Value("LowerCenter",  TextAnchor::LowerCenter)
    .Value("LowerRight",   TextAnchor::LowerRight);

ENGINE_REGISTER(Text, Graphic)
    .Field("text",        &Text::text)         // UTF-8 label
    .Field("fontSize",    &Text::fontSize)     // canvas units, 14
    .Field("alignment",   &Text::alignment)    // UpperLeft .. LowerRight
    .Field("wrap",        &Text::wrap)         // word wrap at the width, true
    .Field("lineSpacing", &Text::lineSpacing)  // times the font's line height, 1
    .Field("fontPath",    &Text::fontPath);    // .ttf file; empty = default font

Font* Text::font() {
  if (fontPath.empty()) return Font::Default().get();
  if (fontPath != loadedPath_) {
    // The path is stored before loading, so a file that fails is tried and logged once, not on
    // each draw, until fontPath names another file.
    loadedPath_ = fontPath;
    std::string error;
    font_ = Font::Shared(fontPath, &error);
    failed_ = !font_;
    if (failed_) Log::Errorf("{}; the label on \"{}\" uses the default font", error, name());
  }
  return failed_ ? Font::Default().get() : font_.get();
}

void Text::DrawUi(RenderDevice& device, const Rect& r, Vector2 scale) {
  ui_draw::DrawText(device, r, text, static_cast<float>(fontSize) * std::fabs(scale.y), alignment, wrap,
                    color * tint, font(), lineSpacing);
}

bool Text::Prepare(float scale) {
  Font* f = font();
  if (f == nullptr || text.empty()) return false;
  // Must match the rounding and the 1 to 256 clamp in ui_draw::DrawText, or another atlas would be
  // prepared than the one drawn. Size 14 at scale 1.25 is 17.5, which rounds to 18.
  const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * std::fabs(scale))), 1, 256);
  // Read before Atlas(px) is called, since that call creates the entry being tested for.
  const bool baked = f->atlases().count(px) > 0;
  FontAtlas& atlas = f->Atlas(px);
  RenderDevice* device = RenderDevice::Get();
  // Also read before the upload below. Without a device this counts as uploaded, so the result
  // then depends on baking alone.
  const bool uploaded = device == nullptr || atlas.texture != 0;
  if (device != nullptr) device->FontTexture(atlas);
  return !baked || !uploaded;
}

}  // namespace engine
