#pragma once
// Gets a screen's hidden views ready before they are shown, so that showing one costs no frame.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

/// On a canvas's root. From its first frame on, and again whenever the screen's size changes, it
/// bakes and uploads the glyph atlas of every label below it, the hidden ones (the win and lose
/// views, the settings panel) included, at the size it will be drawn: at most one new atlas per
/// frame, after all frame updates, so no frame pays for more than one (a level's labels are ready
/// within about half a second, long before a finish view can appear). On its first frame it also
/// opens the haptics device the finish screens pulse, when haptics are on.
class ViewWarmup : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;
  /// Prepares every label still waiting now; returns how many labels were looked at.
  int PrepareAll();
  /// Labels still waiting.
  int pending() const { return static_cast<int>(_queue.size()); }

 private:
  void Queue();
  bool PrepareNext();
  std::vector<engine::Ref<engine::Text>> _queue;
  int _width = 0, _height = 0;
};
