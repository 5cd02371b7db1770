/*
 * Hit-tests the mouse position against the UI on demand, refilling one list per query, and
 * separately counts the open panels.
 */
#include "template/utils/ui_helper.h"

#include "engine/core/input.h"
#include "engine/core/log.h"

std::vector<engine::RaycastResult>& UiHelper::results() {
  static std::vector<engine::RaycastResult> list;
  return list;
}

std::vector<engine::RaycastResult>& UiHelper::RaycastMouse() {
  std::vector<engine::RaycastResult>& list = results();
  // Without this, the early return below would hand back the previous query's hits.
  list.clear();
  engine::EventSystem* events = engine::EventSystem::current();
  if (events == nullptr) {
    // Without an event system nothing can be hit; say so once rather than every frame.
    static bool warned = false;
    if (!warned) engine::Log::Warning("UI: UiHelper asked for a hit test but the scene has no EventSystem");
    warned = true;
    return list;
  }
  const engine::Vector3 mouse = engine::Input::mousePosition();
  events->RaycastAll(engine::PointerEventData{-1, engine::Vector2(mouse.x, mouse.y)}, list);
  return list;
}

bool UiHelper::IsOnUi() {
  for (const engine::RaycastResult& r : RaycastMouse()) {
    if (r.isValid()) return true;
  }
  return false;
}

namespace {
int openPanels = 0;
}  // namespace

// A surplus close stays at 0, so the next open still counts as 1; with two panels open, one close
// leaves 1 and AnyPanelOpen remains true.
void UiHelper::SetPanelOpen(bool open) { openPanels = open ? openPanels + 1 : (openPanels > 0 ? openPanels - 1 : 0); }

bool UiHelper::AnyPanelOpen() { return openPanels > 0; }
