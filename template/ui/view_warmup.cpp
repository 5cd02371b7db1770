/*
 * Spreads label preparation over frames. Queue collects the labels, PrepareNext takes them from
 * the back, LateUpdate runs it once per frame, and PrepareAll drains the queue at once.
 */
#include "template/ui/view_warmup.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "template/settings/haptic_handler.h"

void ViewWarmup::Start() {
  Queue();
  HapticHandler::Prepare();
}

void ViewWarmup::Queue() {
  _width = engine::Screen::width();
  _height = engine::Screen::height();
  // Drops leftovers of the previous screen size, so no label waits twice.
  _queue.clear();
  for (engine::Text* t : GetComponentsInChildren<engine::Text>(true)) _queue.push_back(t);
}

// Prepares queued labels until one needed real work (a new atlas or upload); false when empty.
bool ViewWarmup::PrepareNext() {
  auto* canvas = GetComponent<engine::Canvas>();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  while (!_queue.empty()) {
    engine::Ref<engine::Text> t = _queue.back();
    _queue.pop_back();
    // A label may be destroyed while it waits, hence the test; one that needs no work lets the
    // loop go on within the same frame.
    if (t && t->Prepare(scale * t->transform()->lossyScale().y)) return true;
  }
  return false;
}

void ViewWarmup::LateUpdate() {
  if (engine::Screen::width() != _width || engine::Screen::height() != _height) Queue();
  PrepareNext();
}

int ViewWarmup::PrepareAll() {
  // Counted first, because the loop empties the queue.
  const int n = pending();
  while (PrepareNext()) {
  }
  return n;
}

ENGINE_REGISTER(ViewWarmup, engine::Component);
