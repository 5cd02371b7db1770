/*
 * Shows the levels and defence fields as a scrolling grid and starts the one that is tapped. Build
 * creates a cell for each, Refresh colours them from saved progress and scrolls to the open level,
 * and Layout places them for the current scroll and hides those that do not fit. Update turns a
 * held pointer into scrolling through SetScroll, which calls Layout again. The _dragged flag links
 * Update to the cell buttons, so that a scroll is not taken for a tap.
 */
#include "project/progress/level_map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "project/progress/level_stars.h"
#include "project/progress/shop_screen.h"
#include "project/progress/stars_run.h"
#include "project/progress/ui_build.h"
#include "template/levels/scene_progression.h"

namespace ub = progress::ui_build;
using engine::Color;
using engine::Vector2;

namespace progress {

// With 21 scenes and a saved current scene of 5, levels 1 to 4 are Won, 5 is Open and 6 to 20 are
// Locked, unless a later one has a winning record of its own. The saved value may go up to the
// scene count: at 21 every level is Won and none is Open.
CellState CellStateOf(int buildIndex) {
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  const int current = std::clamp(engine::Prefs::GetInt(SceneProgression::kCurrentSceneKey, 1), 1, std::max(1, count));
  const auto& list = engine::SceneManager::buildList();
  // The bounds are tested first because the record is looked up by the scene's name in the build
  // list, and an index outside it has no name to read.
  const bool hasStars = buildIndex > 0 && buildIndex < static_cast<int>(list.size()) &&
                        ReadRecord(SceneStem(list[static_cast<std::size_t>(buildIndex)])).won();
  if (hasStars || buildIndex < current) return CellState::Won;
  if (buildIndex == std::min(current, count - 1)) return CellState::Open;
  return CellState::Locked;
}

}  // namespace progress

namespace {

// The pitch is the distance between cell centres, so neighbouring cells are 196 - 170 = 26 units
// apart.
constexpr float kCell = 170, kPitch = 196, kHeader = 300;
const Color kLit(1.0f, 0.82f, 0.2f, 1), kDim(0.3f, 0.32f, 0.45f, 1), kField(0.72f, 0.3f, 0.22f, 1);

}  // namespace

void LevelMap::Build(engine::Transform& card) {
  engine::GameObject* total = ub::Rect(card, "StarTotal", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {60, -150}, {420, 90});
  _total = ub::Label(*total, "", 56, kLit, engine::TextAnchor::MiddleLeft);
  engine::GameObject* icon = ub::Rect(card, "StarIcon", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-230, -150}, {90, 90});
  ub::Shape(*icon, kLit, 0, 5);
  engine::GameObject* shop = ub::Rect(card, "ShopButton", {0, 1}, {0, 1}, {0, 1}, {30, -30}, {220, 110});
  ub::ButtonOn(*shop, Color(0.95f, 0.55f, 0.2f, 1), 55, [this] {
    if (_shop) _shop->Open();
  });
  ub::Label(*ub::Fill(*shop->transform(), "Label"), "SHOP", 50, Color(1, 1, 1, 1));

  // Stretched with the card: it starts 300 units below the card's top, leaving room for the
  // header, and ends 30 above the bottom. Its pivot is at the top, so cell positions run downwards
  // from 0 as negative y.
  engine::GameObject* viewport = ub::Rect(card, "Viewport", {0, 0}, {1, 1}, {0.5f, 1}, {0, -kHeader}, {-40, -kHeader - 30});
  _viewport = viewport->GetComponent<engine::RectTransform>();
  const int count = engine::SceneManager::sceneCountInBuildSettings();
  // Starts at 1 because scene 0 is not a level. The number on the cell is the build index itself,
  // and the button captures it by value.
  for (int index = 1; index < count; ++index) {
    Cell c;
    c.buildIndex = index;
    c.object = ub::Rect(*viewport->transform(), fmt::format("Level{}", index), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                        {0, 0}, {kCell, kCell});
    ub::ButtonOn(*c.object, Color(1, 1, 1, 1), 36, [this, index] {
      if (!_dragged) PlayLevel(index);
    });
    c.face = c.object->GetComponent<engine::Image>();
    c.number = ub::Label(*ub::Rect(*c.object->transform(), "Number", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 18}, {0, -36}),
                         std::to_string(index), 64, Color(1, 1, 1, 1));
    for (int s = 0; s < 3; ++s) {
      // The three stars sit at x = -46, 0 and 46.
      engine::GameObject* star = ub::Rect(*c.object->transform(), "Star", {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                          {static_cast<float>(s - 1) * 46.0f, 10}, {44, 44});
      c.stars[s] = ub::Shape(*star, kDim, 0, 5);
    }
    // The padlock is built from three shapes. The hole has the colour of a locked cell's face, so
    // the shackle looks open, and the body overlaps the lower 20 units of the shackle.
    c.lock = ub::Rect(*c.object->transform(), "Lock", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -4}, {70, 86});
    ub::Shape(*ub::Rect(*c.lock->transform(), "Shackle", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {50, 56}),
              Color(0.55f, 0.58f, 0.7f, 1), 25);
    ub::Shape(*ub::Rect(*c.lock->transform(), "Hole", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {26, 40}),
              Color(0.2f, 0.22f, 0.32f, 1), 13);
    ub::Shape(*ub::Rect(*c.lock->transform(), "Body", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}),
              Color(0.55f, 0.58f, 0.7f, 1), 10);
    _cells.push_back(c);
  }
  // Fields have no lock and no open or won state, so they can be chosen from the start. Their
  // numbering begins again at 1.
  for (std::size_t i = 0; i < _defenceFields.size(); ++i) {
    Cell c;
    c.object = ub::Rect(*viewport->transform(), fmt::format("Field{}", i + 1), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                        {0, 0}, {kCell, kCell});
    const int field = static_cast<int>(i);
    ub::ButtonOn(*c.object, Color(1, 1, 1, 1), 36, [this, field] {
      if (!_dragged) PlayField(field);
    });
    c.face = c.object->GetComponent<engine::Image>();
    c.face->color = kField;
    ub::Label(*ub::Rect(*c.object->transform(), "Kind", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 40}), "DEFENCE", 26,
              Color(1, 1, 1, 0.9f));
    c.number = ub::Label(*ub::Rect(*c.object->transform(), "Number", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 6}, {0, -60}),
                         std::to_string(i + 1), 60, Color(1, 1, 1, 1));
    for (int st = 0; st < 3; ++st) {
      engine::GameObject* star = ub::Rect(*c.object->transform(), "Star", {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                          {static_cast<float>(st - 1) * 46.0f, 10}, {44, 44});
      c.stars[st] = ub::Shape(*star, kDim, 0, 5);
    }
    _fieldCells.push_back(c);
  }
}

void LevelMap::Refresh() {
  int total = 0;
  const auto& list = engine::SceneManager::buildList();
  for (Cell& c : _cells) {
    const progress::CellState state = progress::CellStateOf(c.buildIndex);
    const int stars = progress::ReadRecord(progress::SceneStem(list[static_cast<std::size_t>(c.buildIndex)])).stars;
    // Only level stars enter the total; defence stars are shown on their own cells but not added.
    total += stars;
    c.face->color = state == progress::CellState::Won    ? Color(0.2f, 0.62f, 0.38f, 1)
                    : state == progress::CellState::Open ? Color(0.25f, 0.55f, 0.95f, 1)
                                                         : Color(0.2f, 0.22f, 0.32f, 1);
    c.number->gameObject()->SetActive(state != progress::CellState::Locked);
    c.lock->SetActive(state == progress::CellState::Locked);
    for (int s = 0; s < 3; ++s) {
      // A level can be Won without a record, by lying below the saved current scene. It then shows
      // three dim stars.
      c.stars[s]->gameObject()->SetActive(state == progress::CellState::Won);
      c.stars[s]->color = s < stars ? kLit : kDim;
    }
    c.object->GetComponent<engine::Button>()->interactable = state != progress::CellState::Locked;
  }
  for (std::size_t i = 0; i < _fieldCells.size(); ++i) {
    // The key uses the file name without folder or extension: "fields/north.scene" reads
    // "DefenceStars_north". Two fields with the same stem would share one result, and renaming a
    // file loses its stars.
    const int stars = engine::Prefs::GetInt("DefenceStars_" + std::filesystem::path(_defenceFields[i]).stem().string(), 0);
    for (int st = 0; st < 3; ++st) _fieldCells[i].stars[st]->color = st < stars ? kLit : kDim;
  }
  if (_total) _total->SetText(fmt::format("{} / {}", total, 3 * static_cast<int>(_cells.size())));
  // Open on the row of the open level.
  Layout();
  // The Layout call above must come first, since it computes the _maxScroll that SetScroll clamps
  // to. When no level is Open, the scroll stays where it was.
  for (std::size_t i = 0; i < _cells.size(); ++i)
    if (progress::CellStateOf(_cells[i].buildIndex) == progress::CellState::Open) {
      const float width = _viewport ? _viewport->rect().width : 900;
      // Must match the column formula in Layout, or the row computed below would be the wrong one.
      // A width of 900 gives 4 columns.
      const int cols = std::clamp(static_cast<int>(width / kPitch), 3, 10);
      // Leaves one row visible above the open level. With 4 columns, level 10 is in row 2, so the
      // scroll is 2 * 196 - 196 = 196; for row 0 the result is -196, which is clamped to 0.
      SetScroll(static_cast<float>(static_cast<int>(i) / cols) * kPitch - kPitch);
      break;
    }
}

void LevelMap::SetScroll(float value) {
  _scroll = std::clamp(value, 0.0f, _maxScroll);
  Layout();
}

void LevelMap::Layout() {
  if (!_viewport) return;
  const engine::Rect area = _viewport->rect();
  const int cols = std::clamp(static_cast<int>(area.width / kPitch), 3, 10);
  // Rounds up to whole rows: 18 levels in 4 columns take 5 rows.
  const int levelRows = (static_cast<int>(_cells.size()) + cols - 1) / cols;
  const int fieldRows = (static_cast<int>(_fieldCells.size()) + cols - 1) / cols;  // on rows of their own
  // Seven rows need 1372 units, so a viewport 1000 high can scroll by 372. When everything fits,
  // the limit is 0.
  _maxScroll = std::max(0.0f, static_cast<float>(levelRows + fieldRows) * kPitch - area.height);
  // The viewport may have grown since the last layout, so the old scroll is clamped again before
  // cells are placed.
  _scroll = std::clamp(_scroll, 0.0f, _maxScroll);
  auto place = [&](Cell& cell, int slot) {
    const int col = slot % cols, row = slot / cols;
    // Centres the columns on the viewport: four of them lie at -294, -98, 98 and 294.
    const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * kPitch;
    const float y = -static_cast<float>(row) * kPitch - kPitch * 0.5f + _scroll;
    cell.object->GetComponent<engine::RectTransform>()->anchoredPosition = Vector2(x, y);
    // No clipping in the UI: a cell not wholly inside the viewport is hidden.
    const bool inside = y + kCell * 0.5f <= 0.5f && y - kCell * 0.5f >= -area.height - 0.5f;
    // At scroll 50 the first row's centre is at -48 and its top edge at 37, above the viewport, so
    // the row is hidden. The half unit of slack keeps rounding from hiding a cell that just fits.
    cell.object->SetActive(inside);
  };
  for (std::size_t i = 0; i < _cells.size(); ++i) place(_cells[i], static_cast<int>(i));
  // Starts on the row after the last level row, even if that one is not full: 18 levels in 4
  // columns leave slots 18 and 19 empty and the first field takes slot 20.
  for (std::size_t i = 0; i < _fieldCells.size(); ++i) place(_fieldCells[i], levelRows * cols + static_cast<int>(i));
}

bool LevelMap::FieldShown(int i) const {
  return i >= 0 && i < FieldCount() && _fieldCells[static_cast<std::size_t>(i)].object->activeSelf();
}

bool LevelMap::PlayField(int i) {
  if (i < 0 || i >= static_cast<int>(_defenceFields.size())) return false;
  engine::Log::Infof("MAP: defence field \"{}\" chosen on the map", _defenceFields[static_cast<std::size_t>(i)]);
  Close();
  // Fields are loaded by file rather than by build index, and unlike PlayLevel this starts no new
  // StarsRun.
  engine::SceneManager::LoadSceneFile(_defenceFields[static_cast<std::size_t>(i)]);
  return true;
}

bool LevelMap::CellShown(int i) const {
  return i >= 0 && i < CellCount() && _cells[static_cast<std::size_t>(i)].object->activeSelf();
}

void LevelMap::Update() {
  if (!isOpen() || !_viewport) return;
  const engine::Canvas* canvas = _viewport->canvas();
  // Converts screen pixels to canvas units, the unit of _scroll. The lower bound keeps a zero
  // scale factor from dividing by zero.
  const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
  const float y = engine::Input::mousePosition().y / scale;
  if (engine::Input::GetMouseButtonDown(0)) {
    const engine::Vector2 p(engine::Input::mousePosition().x, engine::Input::mousePosition().y);
    // A press that begins outside the viewport cannot scroll, but it still clears _dragged from
    // the previous gesture.
    _pressed = _viewport->ContainsScreenPoint(p);
    _dragged = false;
    _pressY = y;
    _pressScroll = _scroll;
  }
  if (_pressed && engine::Input::GetMouseButton(0)) {
    const float moved = y - _pressY;
    // Movement up to 12 units still counts as a tap. Once past that the gesture stays a drag, even
    // if the pointer returns to its start.
    if (std::fabs(moved) > 12.0f) _dragged = true;
    // Measured from the scroll at the press rather than added frame by frame, so the list keeps
    // step with the pointer between its ends.
    if (_dragged) SetScroll(_pressScroll + moved);
  }
  // _dragged is kept until the next press, so a button click handled after this release still sees
  // that it was a drag.
  if (engine::Input::GetMouseButtonUp(0)) _pressed = false;
}

bool LevelMap::PlayLevel(int buildIndex) {
  // Checked here as well as through the button's interactable flag, so a direct call cannot start
  // a locked level. Won levels can be replayed.
  if (progress::CellStateOf(buildIndex) == progress::CellState::Locked) return false;
  engine::Log::Infof("MAP: level {} chosen on the map", buildIndex);
  StarsRun::StartNewRun();
  Close();
  engine::SceneManager::LoadScene(buildIndex);
  return true;
}

ENGINE_REGISTER(LevelMap, OverlayScreen)
    .Field("_shop", &LevelMap::_shop)                    // opened by SHOP
    .Field("_defenceFields", &LevelMap::_defenceFields);  // defence fields below the levels
