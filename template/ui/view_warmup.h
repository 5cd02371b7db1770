#pragma once
// Gets a screen's hidden views ready before they are shown, so that showing one costs no frame.

#include "engine/core/component.h"

/// On a canvas's root. On its first frame, and again whenever the screen's size changes, it bakes
/// and uploads the glyph atlas of every label below it, the hidden ones (the win and lose views,
/// the settings panel) included, at the size it will be drawn; it also opens the haptics device
/// the finish screens pulse, when haptics are on. A view appearing later then draws with what is
/// ready (the first frame of the win view used to take two frames).
class ViewWarmup : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;
  /// Prepares every label below this object now; returns how many.
  int Prepare();

 private:
  int _width = 0, _height = 0;
};
