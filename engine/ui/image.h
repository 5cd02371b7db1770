#pragma once
// Image: a filled rectangle of one colour, optionally with rounded corners.

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  float cornerRadius = 0.0f;  ///< canvas units; 0 = square corners

  void DrawUi(RenderDevice& device, const Rect& screenRect, Vector2 scale) override;
};

}  // namespace engine
