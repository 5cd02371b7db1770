#pragma once
// Screen-space drawing helpers shared by UI graphics and the immediate overlay. Coordinates are
// screen pixels from the bottom-left; call between BeginScreenPass and the device's EndBatch.

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/ui/rect.h"

namespace engine {

class RenderDevice;

namespace ui_draw {

/// Starts a screen-space batch over the whole screen (no depth test).
void BeginScreenPass(RenderDevice& device);
/// A filled rectangle; with radius > 0 its corners are rounded (radius in pixels, clamped to half
/// the shorter side).
void FillRect(RenderDevice& device, const Rect& r, Color color, float radius = 0.0f);
/// A star of `points` points (3 to 64), point up, as large as fits in `r` and centred in it; the
/// inner corners sit at 0.45 of the outer radius.
void FillStar(RenderDevice& device, const Rect& r, Color color, int points);
/// Text laid out in r (see Font::Layout) at pixelSize; nothing when there is no font.
void DrawText(RenderDevice& device, const Rect& r, std::string_view text, float pixelSize, TextAnchor anchor,
              bool wrap, Color color, Font* font = nullptr, float lineSpacing = 1.0f);

}  // namespace ui_draw
}  // namespace engine
