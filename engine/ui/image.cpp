/*
 * Draws a rectangle by passing its tinted colour and pixel radius to ui_draw::FillRect.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/ui/ui_draw.h"

namespace engine {

ENGINE_REGISTER(Image, Graphic)
    .Field("cornerRadius", &Image::cornerRadius);  // canvas units, 0

void Image::DrawUi(RenderDevice& device, const Rect& r, Vector2 scale) {
  // fabs keeps the corners round when a negative scale mirrors the element.
  ui_draw::FillRect(device, r, color * tint, cornerRadius * std::fabs(scale.y));
}

}  // namespace engine
