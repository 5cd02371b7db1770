/*
 * Computes UI layout by recursion: Resolve asks the parent for its placement and local rectangle,
 * then derives the element's own from anchors, pivot, position and size. The recursion ends at a
 * root canvas, at the canvas area, or at a box outside any canvas. Nothing is cached, so a changed
 * field shows up in the next query, and rect, screenRect and the hit test all go through Resolve.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(RectTransform, Component)
    .Field("anchorMin",        &RectTransform::anchorMin)         // parent fractions, (0.5, 0.5)
    .Field("anchorMax",        &RectTransform::anchorMax)         // parent fractions, (0.5, 0.5)
    .Field("pivot",            &RectTransform::pivot)             // own fractions, (0.5, 0.5)
    .Field("anchoredPosition", &RectTransform::anchoredPosition)  // canvas units, (0, 0)
    .Field("sizeDelta",        &RectTransform::sizeDelta);        // canvas units, (100, 100)

// Looks at the direct parent only: an object without a RectTransform in between breaks the chain,
// and Resolve then falls back to the canvas area.
RectTransform* RectTransform::parentRect() const {
  const GameObject* parent = gameObject()->parentObject();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>(true); }

void RectTransform::Resolve(Placement& placement, Rect& localRect) const {
  const Canvas* own = GetComponent<Canvas>();
  const Canvas* c = own ? own : canvas();
  // The parent's frame: its placement and own-space rectangle.
  Placement parentPlacement;
  Rect parentRectLocal;
  const RectTransform* parent = parentRect();
  // A canvas that is not a root skips this branch and is laid out from its anchors like other
  // elements.
  if (own && own->isRootCanvas()) {
    // A root canvas fills its area whatever its own anchors say.
    const Rect area = own->pixelArea();
    const float sf = own->scaleFactor();
    const float w = area.width / sf, h = area.height / sf;
    // With an area 1920 wide at x 0, scale factor 2 and pivot 0.5, w is 960 and the origin 960;
    // the local range -480 to 480 then maps back to pixels 0 to 1920.
    placement.origin = Vector2(area.x + w * pivot.x * sf, area.y + h * pivot.y * sf);
    placement.scale = Vector2(sf, sf);
    localRect = Rect(-pivot.x * w, -pivot.y * h, w, h);
    return;
  }
  if (parent) {
    parent->Resolve(parentPlacement, parentRectLocal);
  } else if (c) {
    // Under a canvas but without a rectangle above: the canvas area is the parent.
    const Rect area = c->pixelArea();
    const float sf = c->scaleFactor();
    parentPlacement.origin = Vector2(area.x, area.y);
    parentPlacement.scale = Vector2(sf, sf);
    parentRectLocal = Rect(0, 0, area.width / sf, area.height / sf);
  } else {
    // Outside any canvas: a free-standing box of sizeDelta around anchoredPosition.
    placement.origin = anchoredPosition;
    placement.scale = Vector2(1, 1);
    localRect = Rect(-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y);
    return;
  }
  // With a parent spanning -400 to 400, anchors 0 and 1 give an 800-wide anchor box, and a
  // sizeDelta of -20 makes the element 780 wide. Equal anchors give a box of width 0, so sizeDelta
  // alone is the size.
  const float ax0 = parentRectLocal.x + anchorMin.x * parentRectLocal.width;
  const float ax1 = parentRectLocal.x + anchorMax.x * parentRectLocal.width;
  const float ay0 = parentRectLocal.y + anchorMin.y * parentRectLocal.height;
  const float ay1 = parentRectLocal.y + anchorMax.y * parentRectLocal.height;
  const Vector2 pivotPoint(ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x,
                           ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y);
  const Vector3 s = transform()->localScale();
  // The origin uses the parent's scale only; the element's own localScale enters below, so scaling
  // leaves its pivot where it is.
  placement.origin = parentPlacement.origin + Vector2(parentPlacement.scale.x * pivotPoint.x,
                                                      parentPlacement.scale.y * pivotPoint.y);
  placement.scale = Vector2(parentPlacement.scale.x * s.x, parentPlacement.scale.y * s.y);
  const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
  localRect = Rect(-pivot.x * w, -pivot.y * h, w, h);
}

Rect RectTransform::rect() const {
  Placement p;
  Rect r;
  Resolve(p, r);
  return r;
}

Rect RectTransform::screenRect() const {
  Placement p;
  Rect r;
  Resolve(p, r);
  float x0 = p.origin.x + p.scale.x * r.x, x1 = p.origin.x + p.scale.x * r.xMax();
  float y0 = p.origin.y + p.scale.y * r.y, y1 = p.origin.y + p.scale.y * r.yMax();
  // A negative scale reverses the ends. Origin 100, scale -1 and local 0 to 50 give 100 and 50;
  // without the swap the width would be negative and Contains would reject every point.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
  const Rect r = screenRect();
  corners = {Vector3(r.x, r.y, 0), Vector3(r.x, r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
             Vector3(r.xMax(), r.y, 0)};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect current = rect();
  // Size is the anchor box plus sizeDelta, so adding the difference is enough: going from 100 to
  // 150 adds 50 whatever the anchors are.
  if (axis == 0) sizeDelta.x += size - current.width;
  else sizeDelta.y += size - current.height;
}

}  // namespace engine
