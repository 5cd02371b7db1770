#pragma once
// Image: a filled rectangle of one colour, optionally with rounded corners.

#include "engine/ui/graphic.h"

namespace engine {

/// A UI rectangle filled with one colour (times the tint), optionally with rounded corners.
class Image : public Graphic {
 public:
  float cornerRadius = 0.0f;  ///< canvas units; 0 = square corners

  void DrawUi(RenderDevice& device, const Rect& screenRect, Vector2 scale) override;
};

}  // namespace engine
