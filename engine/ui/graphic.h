#pragma once
// Graphic: the base of UI elements that draw (Image, Text) and that the pointer can hit. A
// Graphic needs a RectTransform on its object; without one it is neither drawn nor hit.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform;
class RenderDevice;

/// The base of UI elements that draw and can be hit: colour, tint, whether it takes the pointer
/// (raycastTarget). Needs a RectTransform on its object.
class Graphic : public Component {
 public:
  Color color = Color::white;
  bool raycastTarget = true;   ///< false: the pointer passes through it

  RectTransform* rectTransform() const;
  /// True when drawn this frame: enabled, active in hierarchy, with a RectTransform.
  bool isDrawn() const;
  /// The hit test: drawn, a raycast target, and the screen point (pixels) inside its rectangle.
  virtual bool Raycast(Vector2 screenPoint) const;
  /// Draws into the device's screen-space batch: screenRect in pixels from the bottom-left, scale
  /// the canvas-unit-to-pixel factor per axis. The colour is multiplied by `tint`.
  virtual void DrawUi(RenderDevice& device, const Rect& screenRect, Vector2 scale) = 0;

  /// Multiplier applied on top of `color` while drawing (buttons darken their graphic while
  /// pressed); not saved. White by default.
  Color tint = Color::white;
};

}  // namespace engine
