#include "project/progress/overlay_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event.h"
#include "project/progress/ui_build.h"

namespace ub = progress::ui_build;

void OverlayScreen::OnDestroy() {
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

void OverlayScreen::Open() {
  if (!_panel) {
    _panel = ub::Fill(*transform(), "Panel");
    ub::Shape(*_panel, engine::Color(0.03f, 0.04f, 0.1f, 0.82f))->raycastTarget = true;
    const engine::Vector2 size = CardSize();
    engine::GameObject* card =
        size.x > 0 ? ub::Rect(*_panel->transform(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size)
                   : ub::Rect(*_panel->transform(), "Card", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-60, -200});
    ub::Shape(*card, engine::Color(0.12f, 0.14f, 0.26f, 1.0f), 60)->raycastTarget = true;
    _card = card->transform();
    engine::GameObject* title = ub::Rect(*_card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-300, 110});
    ub::Label(*title, Title(), 72, engine::Color(1, 1, 1, 1));
    if (Closable()) {
      engine::GameObject* close = ub::Rect(*_card, "Close", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {110, 110});
      ub::ButtonOn(*close, engine::Color(0.3f, 0.33f, 0.5f, 1), 55, [this] { Close(); });
      engine::GameObject* x = ub::Fill(*close->transform(), "X");
      ub::Label(*x, "X", 60, engine::Color(1, 1, 1, 1));
    }
    Build(*_card);
  }
  if (!_isOpen) {
    _pausedTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    _isOpen = true;
  }
  _panel->SetActive(true);
  Refresh();
  engine::Log::Infof("UI: \"{}\" opens", Title());
}

void OverlayScreen::Close() {
  if (_panel) _panel->SetActive(false);
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
}

ENGINE_REGISTER(OverlayScreen, InjectedMono);
ENGINE_UI_OPERATIONS(OverlayScreen)
    .Op("Open", &OverlayScreen::Open)
    .Op("Close", &OverlayScreen::Close);
