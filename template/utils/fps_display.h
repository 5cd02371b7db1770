#pragma once
// A frame time and rate readout in the top-left corner.

#include <string>

#include "engine/core/component.h"

/// Sets the target frame rate to 60 on its first frame, smooths the real frame time (factor 0.1)
/// every frame, and draws "16.7 ms (60 fps)" in dark blue on the immediate overlay, 2% of the
/// screen height tall, while its object is active.
class FPSDisplay : public engine::Component {
 public:
  float deltaTime = 0;  ///< smoothed frame duration, unscaled seconds

  /// Registers the overlay drawer (removed again in OnDisable).
  void OnEnable() override;
  void OnDisable() override;
  /// Sets Application's target frame rate to 60.
  void Start() override;
  /// Smooths the last frame's unscaled duration into deltaTime.
  void Update() override;
  /// Queues the label (called by the overlay).
  void DrawOverlay();
  /// The label's text for the current smoothed time.
  std::string Label() const;

 private:
  int drawer_ = 0;
};
