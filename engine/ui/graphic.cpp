/*
 * Registers the fields shared by drawable UI elements and answers hit tests from the
 * RectTransform, which is looked up again on each call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(Graphic, Component)
    .Field("color",         &Graphic::color)           // white
    .Field("raycastTarget", &Graphic::raycastTarget);  // true: blocks and receives the pointer

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::isDrawn() const { return isActiveAndEnabled() && rectTransform() != nullptr; }

bool Graphic::Raycast(Vector2 screenPoint) const {
  // isDrawn also rules out a missing RectTransform, so the dereference below depends on this
  // check.
  if (!raycastTarget || !isDrawn()) return false;
  return rectTransform()->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
