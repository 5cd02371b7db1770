#pragma once
// Development aid: a screen-space virtual joystick.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

/// On a UI object, with the stick's base (`holder`) and knob (`handler`) as designer references;
/// both share one parent and anchors. A press of the primary pointer button over the base or the
/// knob starts a drag (OnBeginDrag), moving it drags the knob, kept within `radius` canvas units
/// of the base (OnDrag), and the release puts the knob back on the base (OnEndDrag). Every frame
/// of a drag the subscribers of onDrag receive the knob's offset from the base (z = 0).
class StickController : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> holder;   ///< the stick's base
  engine::Ref<engine::RectTransform> handler;  ///< the knob
  float radius = 100.0f;                       ///< largest knob distance from the base, canvas units
  bool _dragging = false;

  /// The knob-offset callbacks.
  class DragEvent {
   public:
    /// Adds a callback; returns its id for RemoveListener.
    int AddListener(std::function<void(engine::Vector3)> fn);
    void RemoveListener(int id);
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(engine::Vector3 offset) const;

   private:
    std::vector<std::pair<int, std::function<void(engine::Vector3)>>> _listeners;
    int _nextId = 1;
  };
  DragEvent onDrag;  ///< knob offsets; nothing in the game subscribes

  void Update() override;

  /// Drag start at a screen point (pixels from the bottom-left): the knob jumps there.
  void OnBeginDrag(engine::Vector2 screenPosition);
  /// Drag to a screen point: the knob follows, clamped to `radius`.
  void OnDrag(engine::Vector2 screenPosition);
  /// Drag end: the knob goes back to the base.
  void OnEndDrag();

 private:
  void MoveKnobTo(engine::Vector2 screenPosition);
  void FixedPos();
};
