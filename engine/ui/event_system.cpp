/*
 * Turns mouse button 0 into button presses. A hit test lists the graphics under the pointer from
 * the topmost down, and Update acts on the first hit only: going down stores its button in
 * pressed_ and tints it, and going up presses it if the same button is hit again. Cancelling or
 * disabling drops the held button without a press.
 */
#include "engine/ui/event_system.h"

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(EventSystem, Component);

namespace {

// Searching upward from the hit object lets a label inside a button count as the button.
Button* ButtonOf(const RaycastResult& hit) {
  GameObject* o = hit.gameObject.get();
  return o ? o->GetComponentInParent<Button>() : nullptr;
}

float g_minimumTouchTarget = 0;

// A button's own graphic smaller than the minimum touch target is hit within its rectangle grown
// to that size around its centre.
bool HitsGrownButton(const Graphic& g, Vector2 p) {
  if (g_minimumTouchTarget <= 0 || !g.raycastTarget || !g.isDrawn()) return false;
  if (g.gameObject()->GetComponent<Button>() == nullptr) return false;
  Rect r = g.rectTransform()->screenRect();
  // With a minimum of 44, a 20 x 60 rectangle at x = 100 becomes 44 wide from x = 88, and its
  // height stays 60.
  const float w = std::max(r.width, g_minimumTouchTarget), h = std::max(r.height, g_minimumTouchTarget);
  return Rect(r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h).Contains(p);
}

}  // namespace

void EventSystem::SetMinimumTouchTarget(float pixels) { g_minimumTouchTarget = std::max(0.0f, pixels); }
float EventSystem::minimumTouchTarget() { return g_minimumTouchTarget; }

EventSystem* EventSystem::current() {
  for (EventSystem* e : FindObjectsByType<EventSystem>())
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

// Walks canvases and graphics backwards because what is drawn last lies on top, so the first hit
// added is the topmost. Hits are appended; results is not cleared.
void EventSystem::RaycastAllCanvases(Vector2 position, std::vector<RaycastResult>& results) {
  const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<Graphic*> graphics = (*c)->GraphicsInDrawOrder();
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
      Graphic* g = graphics[static_cast<std::size_t>(i)];
      if (!g->Raycast(position) && !HitsGrownButton(*g, position)) continue;
      RaycastResult r;
      r.gameObject = g->gameObject();
      r.graphic = g;
      r.module = *c;
      r.sortingOrder = (*c)->sortingOrder;
      r.depth = i;
      r.screenPosition = position;
      results.push_back(r);
    }
  }
}

void EventSystem::RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& results) const {
  RaycastAllCanvases(pointer.position, results);
}

bool EventSystem::IsPointerOverUi(Vector2 position) {
  std::vector<RaycastResult> hits;
  RaycastAllCanvases(position, hits);
  for (const RaycastResult& h : hits)
    if (h.isValid()) return true;
  return false;
}

void EventSystem::Update() {
  // With several event systems only the current one acts, so a click is not handled twice.
  if (current() != this) return;
  const Vector3 p = Input::mousePosition();
  const Vector2 position(p.x, p.y);
  if (Input::GetMouseButtonDown(0)) {
    std::vector<RaycastResult> hits;
    RaycastAllCanvases(position, hits);
    if (Button* previous = pressed_.get()) previous->SetPressedVisual(false);
    pressed_ = nullptr;
    if (!hits.empty()) {
      Button* b = ButtonOf(hits.front());
      if (b && b->interactable && b->isActiveAndEnabled()) {
        pressed_ = b;
        b->SetPressedVisual(true);
      }
    }
  }
  // Handled before the release, so a cancel and a release in the same frame press nothing.
  if (Input::GetMouseButtonCancelled(0)) {
    // A cancelled touch presses nothing.
    if (Button* b = pressed_.get()) b->SetPressedVisual(false);
    pressed_ = nullptr;
  }
  if (Input::GetMouseButtonUp(0)) {
    Button* b = pressed_.get();
    // Cleared before Press runs, so a click handler that disables this event system finds no
    // button held.
    pressed_ = nullptr;
    if (b) {
      b->SetPressedVisual(false);
      std::vector<RaycastResult> hits;
      RaycastAllCanvases(position, hits);
      if (!hits.empty() && ButtonOf(hits.front()) == b) b->Press();
    }
  }
}

// Forgetting the button here keeps a release after re-enabling from clicking it.
void EventSystem::OnDisable() {
  if (Button* b = pressed_.get()) b->SetPressedVisual(false);
  pressed_ = nullptr;
}

}  // namespace engine
