#pragma once
// The immediate-mode overlay, drawn last in a frame (after cameras and canvases). Components
// register a drawer (AddDrawer); every frame in step 7 each drawer whose owner is alive, enabled
// and active runs and calls Label/Box, whose commands are drawn right after. GUI coordinates are
// pixels from the TOP-left corner of the screen (y down), as immediate-mode GUIs usually are.
// Drawers also run headless (their commands are kept for inspection in commands()).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/ui/rect.h"

namespace engine {

class Component;

/// How an overlay label or box is drawn: colours, font size, alignment and padding.
struct GuiStyle {
  int fontSize = 14;                          ///< pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor = Color::white;
  bool wordWrap = false;
};

/// One queued overlay item.
struct GuiCommand {
  Rect rect;            ///< GUI coordinates (top-left origin, pixels)
  std::string text;     ///< empty for a box
  GuiStyle style;
  Color boxColor;       ///< fill of a box
  bool isBox = false;
};

/// The immediate-mode overlay described above. Drawers call Label and Box to add this frame's
/// commands; the next pass (RunDrawers) replaces them. Main thread only.
class Gui {
 public:
  /// Registers fn to run while the overlay is drawn, as long as owner is alive, enabled and
  /// active in hierarchy. Returns an id for RemoveDrawer. Drawers run in the order added.
  static int AddDrawer(const Component& owner, std::function<void()> fn);
  static void RemoveDrawer(int id);
  /// Queues a text label inside rect (GUI coordinates).
  static void Label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
  /// Queues a filled box.
  static void Box(const Rect& rect, Color color);

  /// Runs the drawers (collecting this frame's commands, replacing the last frame's).
  static void RunDrawers();
  /// Draws the collected commands (no-op without a render device).
  static void DrawCommands();
  /// This frame's commands (kept until the next RunDrawers).
  static const std::vector<GuiCommand>& commands();
  /// Forgets every drawer and command (tests, restarts).
  static void Reset();
};

}  // namespace engine
