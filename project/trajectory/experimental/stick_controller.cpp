/*
 * Turns pointer polling into a drag with a beginning, a middle and an end, and reports the knob's
 * offset while it lasts. Update decides which phase applies from the button state and _dragging,
 * MoveKnobTo places the knob under the pointer, and FixedPos pulls it back inside the circle.
 * Subscribers are called last, after the knob has reached its position for the frame.
 */
#include "project/trajectory/experimental/stick_controller.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer callback.
int StickController::DragEvent::AddListener(std::function<void(Vector3)> fn) {
  const int id = _nextId++;
  _listeners.emplace_back(id, std::move(fn));
  return id;
}

void StickController::DragEvent::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void StickController::DragEvent::Invoke(Vector3 offset) const {
  // A copy, so that a callback may unsubscribe itself.
  auto listeners = _listeners;
  // A callback added during this loop is first called by the next Invoke, and one removed during
  // it still receives this offset.
  for (const auto& l : listeners) l.second(offset);
}

void StickController::Update() {
  const Vector3 p3 = engine::Input::mousePosition();
  const Vector2 p(p3.x, p3.y);
  if (engine::Input::GetMouseButtonDown(0) && !_dragging) {
    const bool overStick = (holder && holder->ContainsScreenPoint(p)) || (handler && handler->ContainsScreenPoint(p));
    if (overStick) OnBeginDrag(p);
  } else if (_dragging && engine::Input::GetMouseButton(0)) {
    OnDrag(p);
  }
  // Tested separately from the branches above, so a press and release within one frame still ends
  // the drag. It also runs before the event, so no offset is sent on the frame of release.
  if (_dragging && !engine::Input::GetMouseButton(0)) OnEndDrag();
  if (_dragging && onDrag.listenerCount() > 0 && holder && handler) {
    const Vector2 d = handler->anchoredPosition - holder->anchoredPosition;
    onDrag.Invoke(Vector3(d.x, d.y, 0));
  }
}

void StickController::MoveKnobTo(Vector2 screenPosition) {
  if (!handler) return;
  engine::RectTransform::Placement placement;
  engine::Rect local;
  handler->Resolve(placement, local);
  // The knob's pivot lands on screen at placement.origin; shift its anchored position by the
  // missing distance, converted from pixels to canvas units.
  const float sx = placement.scale.x != 0.0f ? placement.scale.x : 1.0f;
  const float sy = placement.scale.y != 0.0f ? placement.scale.y : 1.0f;
  // At a scale of 2, a pointer 30 pixels to the right of the pivot moves the knob by 15 canvas
  // units. A zero scale was replaced by 1 above to avoid dividing by zero.
  handler->anchoredPosition.x += (screenPosition.x - placement.origin.x) / sx;
  handler->anchoredPosition.y += (screenPosition.y - placement.origin.y) / sy;
}

void StickController::OnBeginDrag(Vector2 screenPosition) {
  MoveKnobTo(screenPosition);
  _dragging = true;
}

void StickController::OnDrag(Vector2 screenPosition) {
  MoveKnobTo(screenPosition);
  FixedPos();
}

void StickController::OnEndDrag() {
  if (handler && holder) handler->anchoredPosition = holder->anchoredPosition;
  _dragging = false;
}

void StickController::FixedPos() {
  if (!handler || !holder) return;
  const Vector2 d = handler->anchoredPosition - holder->anchoredPosition;
  // Shortens the offset but keeps its direction: with radius 100, an offset of (300, 400) has
  // length 500 and becomes (60, 80).
  if (d.magnitude() > radius) {
    const float len = d.magnitude();
    handler->anchoredPosition = holder->anchoredPosition + Vector2(d.x / len * radius, d.y / len * radius);
  }
}

ENGINE_REGISTER(StickController, engine::Component)
    .Field("holder", &StickController::holder)    // the base
    .Field("handler", &StickController::handler)  // the knob
    .Field("radius", &StickController::radius)    // canvas units
    .Field("_dragging", &StickController::_dragging);
