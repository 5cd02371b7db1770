#pragma once
// The UI event system: hit-tests the pointer against the screen UI and turns presses into button
// clicks. One EventSystem component per scene; the first active and enabled one is current().
//
// Every Update of the current event system (frame step 4): when pointer button 0 goes down, the
// topmost hit element's nearest Button (on it or an ancestor) becomes the pressed button; when the
// button goes up over an element whose nearest Button is the same one, that button's Press runs.
// Game code that asks "is the pointer over UI?" uses RaycastAll / IsPointerOverUi.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

/// The pointer data a hit test runs with.
struct PointerEventData {
  int pointerId = -1;
  Vector2 position;  ///< screen pixels from the bottom-left
};

/// One UI element under the pointer.
struct RaycastResult {
  Ref<GameObject> gameObject;   ///< the hit element's object
  Graphic* graphic = nullptr;   ///< the hit Graphic (valid this frame)
  Canvas* module = nullptr;     ///< the root canvas that acted as raycaster
  int sortingOrder = 0;         ///< the canvas's sorting order
  int depth = 0;                ///< position in the canvas's draw order (higher = more on top)
  Vector2 screenPosition;
  /// True when it names both a raycaster and an object.
  bool isValid() const { return module != nullptr && gameObject.get() != nullptr; }
};

/// The scene's UI event system described above: hit tests and button presses, run in Update (frame
/// step 4). The first active and enabled one is current(); others do nothing.
class EventSystem : public Component {
 public:
  /// The first active, enabled EventSystem in the loaded scenes, or nullptr.
  static EventSystem* current();

  /// Appends every UI element under the pointer, topmost first: canvases from the top of the
  /// drawing order down, inside each from the last drawn element back.
  void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& results) const;
  /// Same hit test without an event system component (the static form game code may use).
  static void RaycastAllCanvases(Vector2 screenPosition, std::vector<RaycastResult>& results);
  /// The smallest touch target in screen pixels (0, the default: none). A button's own graphic
  /// narrower or lower than this is hit within a rectangle grown to this size around its centre,
  /// in the same draw order; what is drawn does not change. The browser sets 44 CSS pixels, so a
  /// finger can hit every button on a small phone.
  static void SetMinimumTouchTarget(float pixels);
  /// The size set by SetMinimumTouchTarget, in screen pixels.
  static float minimumTouchTarget();
  /// True when a UI element lies under the screen point.
  static bool IsPointerOverUi(Vector2 screenPosition);

  /// The button pressed and still held, or nullptr.
  Button* pressedButton() const { return pressed_.get(); }

  void Update() override;
  void OnDisable() override;

 private:
  Ref<Button> pressed_;
};

}  // namespace engine
