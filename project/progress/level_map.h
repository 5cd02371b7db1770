#pragma once
// The level map: every level of the build list with its stars, the next one open, the rest
// locked; a star total; the way to the shop. And the rule that turns the map button off.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "project/progress/overlay_screen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class ShopScreen;

namespace progress {

enum class CellState { Won, Open, Locked };
/// What the map shows for the level at `buildIndex` (1..count-1): Won when it has stars or lies
/// below the stored "CurrentScene" (passed before stars were kept), Open for the level
/// "CurrentScene" names (clamped into the levels), Locked beyond it. Past the last level every
/// level is Won or Open.
CellState CellStateOf(int buildIndex);

}  // namespace progress

/// The map screen. Cells are laid out in as many columns as the card is wide (3 to 10), in rows
/// that scroll with a vertical drag when they do not fit (a phone in portrait shows them all at
/// 20:9, landscape scrolls); cells outside the viewport are hidden. Tapping a won or the open
/// level loads it and starts a new star run; the progress keys are left to the level flow, so a
/// replay's win goes on to the stored level as always.
class LevelMap : public OverlayScreen {
 public:
  engine::Ref<ShopScreen> _shop;  ///< opened by the map's SHOP button
  /// The defence fields offered below the levels (scene files outside the build list), each with
  /// the stars of its best win ("DefenceStars_" + the file's stem, the field's FieldKey).
  std::vector<std::string> _defenceFields;

  void Update() override;
  /// Loads a won or open level; locked ones do nothing. Returns whether it loads.
  bool PlayLevel(int buildIndex);
  /// Opens defence field i of _defenceFields (always open: the fields stand beside the levels).
  bool PlayField(int i);
  /// The defence field cells, drawn after the levels' rows; whether cell i is shown.
  int FieldCount() const { return static_cast<int>(_fieldCells.size()); }
  bool FieldShown(int i) const;
  /// Scroll offset in canvas units (0: the top row at the top) and its largest value.
  float scroll() const { return _scroll; }
  float maxScroll() const { return _maxScroll; }
  void SetScroll(float value);
  /// Build index of the cell drawn at `i`, its state and whether it is shown (inside the viewport).
  int CellCount() const { return static_cast<int>(_cells.size()); }
  bool CellShown(int i) const;

 protected:
  std::string Title() const override { return "LEVELS"; }
  void Build(engine::Transform& card) override;
  void Refresh() override;

 private:
  struct Cell {
    int buildIndex = 0;
    engine::GameObject* object = nullptr;
    engine::Image* face = nullptr;
    engine::Text* number = nullptr;
    engine::GameObject* lock = nullptr;
    engine::Image* stars[3] = {nullptr, nullptr, nullptr};
  };
  void Layout();
  engine::RectTransform* _viewport = nullptr;
  engine::Text* _total = nullptr;
  std::vector<Cell> _cells;
  std::vector<Cell> _fieldCells;
  float _scroll = 0, _maxScroll = 0;
  float _pressY = 0, _pressScroll = 0;
  bool _pressed = false, _dragged = false;
};

