#pragma once
// The sound of the wind around the character while it flies through wind zones.

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

/// On the projectile, beside its WindReciever and independent of it: it counts the wind zones (by
/// their tag) its colliders are inside (trigger enter and exit), and while that count is above zero
/// `_source` (a looping clip) plays, fading in and out over `_fade` seconds so that the loop never
/// starts or stops with a click. A zone that goes away without an exit is dropped from the
/// count on the next frame.
class WindSound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> _source;  ///< the looping wind
  float _volume = 0.8f;                      ///< the source's volume inside a zone
  float _fade = 0.25f;                       ///< seconds of fade in and out

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;
  void OnDisable() override;

  /// True while the character is inside at least one zone.
  bool inWind() const { return !_zones.empty(); }

 private:
  std::vector<engine::Ref<engine::Collider>> _zones;  // one entry per overlapping collider
  bool _sounding = false;                             // Play asked, not yet faded out
};
