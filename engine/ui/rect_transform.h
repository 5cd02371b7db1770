#pragma once
// Layout rectangles of screen UI. A RectTransform sits beside the object's Transform and places
// the object's rectangle inside its parent's (the parent object's RectTransform, or, for the
// canvas object itself, the whole canvas area):
//   anchor box  = parent rect spanned between anchorMin and anchorMax (fractions of the parent)
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box's point at `pivot` + anchoredPosition
//   rect        = the box of that size placed so that its `pivot` fraction sits on the pivot point.
// The Transform's localScale scales the element and its children about the pivot (rotation is not
// applied to UI). Units are canvas units: screen pixels divided by the canvas's scale factor.
// Layout is computed on request from the current values, with or without a GL context.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

/// The layout rectangle of a UI object, computed from its parent's as described above; rect() is in
/// canvas pixels from the bottom-left. Main thread only.
class RectTransform : public Component {
 public:
  Vector2 anchorMin = Vector2(0.5f, 0.5f);
  Vector2 anchorMax = Vector2(0.5f, 0.5f);
  Vector2 pivot = Vector2(0.5f, 0.5f);
  Vector2 anchoredPosition;                ///< canvas units from the anchor reference to the pivot
  Vector2 sizeDelta = Vector2(100, 100);   ///< canvas units added to the anchor box's size

  /// The rectangle in the element's own space: (-pivot * size, size), canvas units.
  Rect rect() const;
  /// Corners in screen pixels from the bottom-left, in the order bottom-left, top-left, top-right,
  /// bottom-right.
  void GetWorldCorners(std::array<Vector3, 4>& corners) const;
  /// The element's rectangle in screen pixels (bottom-left origin).
  Rect screenRect() const;
  /// True when the screen point (pixels, bottom-left origin) lies inside screenRect().
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  /// Sets the size along one axis (0 = x, 1 = y) by changing sizeDelta so that rect() has it.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The parent object's RectTransform, or nullptr at the top of the UI tree.
  RectTransform* parentRect() const;
  /// The nearest Canvas on this object or an ancestor (nullptr outside any canvas).
  Canvas* canvas() const;

  /// Where the element's local space lands on screen: screen = origin + scale * local.
  struct Placement {
    Vector2 origin;
    Vector2 scale = Vector2(1, 1);
  };
  /// The element's placement and its own-space rectangle, resolved through its parents.
  void Resolve(Placement& placement, Rect& localRect) const;
};

}  // namespace engine
