/*
 * Draws an Image as a star from three starPoints up, otherwise as a rectangle whose corner radius
 * is turned from canvas units into pixels by the vertical scale.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/ui/ui_draw.h"

namespace engine {

ENGINE_REGISTER(Image, Graphic)
    .Field("cornerRadius", &Image::cornerRadius)  // canvas units, 0
    .Field("starPoints", &Image::starPoints);     // 0 = rectangle

void Image::DrawUi(RenderDevice& device, const Rect& r, Vector2 scale) {
  if (starPoints >= 3) {
    ui_draw::FillStar(device, r, color * tint, starPoints);
    return;
  }
  ui_draw::FillRect(device, r, color * tint, cornerRadius * std::fabs(scale.y));
}

}  // namespace engine
