#include "template/ui/view_warmup.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "template/settings/haptic_handler.h"

void ViewWarmup::Start() {
  Prepare();
  HapticHandler::Prepare();
}

void ViewWarmup::LateUpdate() {
  if (engine::Screen::width() != _width || engine::Screen::height() != _height) Prepare();
}

int ViewWarmup::Prepare() {
  _width = engine::Screen::width();
  _height = engine::Screen::height();
  auto* canvas = GetComponent<engine::Canvas>();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  int count = 0;
  for (engine::Text* t : GetComponentsInChildren<engine::Text>(true)) {
    t->Prepare(scale * t->transform()->lossyScale().y);
    ++count;
  }
  return count;
}

ENGINE_REGISTER(ViewWarmup, engine::Component);
