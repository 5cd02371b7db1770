/*
 * Shows and hides a modal panel and freezes the game's time while it is up. The first Open creates
 * the backdrop and card and calls Build once; later calls reuse them, and every Open ends in
 * Refresh. All screens share one list of open panels, which decides who answers Esc. Close and
 * OnDestroy both restore the time scale and leave that list.
 */
#include "project/progress/overlay_screen.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event.h"
#include "project/progress/ui_build.h"
#include "template/utils/ui_helper.h"

namespace ub = progress::ui_build;

namespace {

// The open panels, the last opened on top: Esc closes the top one.
std::vector<OverlayScreen*>& OpenPanels() {
  // Holds plain pointers without owning them, so a screen must remove itself before it is
  // destroyed.
  static std::vector<OverlayScreen*> open;
  return open;
}

void Forget(OverlayScreen* screen) {
  auto& open = OpenPanels();
  auto it = std::find(open.begin(), open.end(), screen);
  // A screen not in the list changes nothing, so each SetPanelOpen(true) from Open is answered by
  // a single false.
  if (it == open.end()) return;
  open.erase(it);
  UiHelper::SetPanelOpen(false);
}

}  // namespace

void OverlayScreen::OnDestroy() {
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
  Forget(this);
}

void OverlayScreen::LateUpdate() {
  // Late, so that every panel sees the same list this frame and only the top one closes.
  if (!_isOpen || !engine::Input::GetKeyDown(engine::KeyCode::Escape) || !Closable()) return;
  // One Esc closes one panel, even when the one below becomes the top in the same frame.
  static std::int64_t handledFrame = -1;
  // The frame number is shared by all screens. If B lies over A and closes in frame 100, A becomes
  // the last entry but finds 100 already handled.
  if (!OpenPanels().empty() && OpenPanels().back() == this && handledFrame != engine::Time::frameCount()) {
    handledFrame = engine::Time::frameCount();
    Close();
  }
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
  // Skipped when already open: saving the scale again would store 0, and Close would leave the
  // game frozen. With panels stacked, the first saves 1 and the second 0, so closing them in
  // reverse order gives 0, then 1.
  if (!_isOpen) {
    _pausedTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    _isOpen = true;
    OpenPanels().push_back(this);
    UiHelper::SetPanelOpen(true);
  }
  _panel->SetActive(true);
  Refresh();
  engine::Log::Infof("UI: \"{}\" opens", Title());
}

void OverlayScreen::Close() {
  if (_panel) _panel->SetActive(false);
  if (_isOpen) engine::Time::SetTimeScale(_pausedTimeScale);
  _isOpen = false;
  Forget(this);
}

ENGINE_REGISTER(OverlayScreen, InjectedMono);
ENGINE_UI_OPERATIONS(OverlayScreen)
    .Op("Open", &OverlayScreen::Open)
    .Op("Close", &OverlayScreen::Close);
