#pragma once
// Image: a filled rectangle of one colour, optionally with rounded corners, or a star filling the
// rectangle (starPoints 3 or more).

#include "engine/ui/graphic.h"

namespace engine {

/// A UI rectangle filled with one colour (times the tint), optionally with rounded corners.
class Image : public Graphic {
 public:
  float cornerRadius = 0.0f;  ///< canvas units; 0 = square corners
  int starPoints = 0;         ///< 0: a rectangle; 3 or more: a star with that many points, point up

  void DrawUi(RenderDevice& device, const Rect& screenRect, Vector2 scale) override;
};

}  // namespace engine
