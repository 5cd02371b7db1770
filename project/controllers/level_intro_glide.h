#pragma once
// The level's opening shot: the camera shows the goal, then glides down to where it was placed.

#include "engine/core/math.h"
#include "template/di/injected_mono.h"
#include "template/ui/start_menu.h"

/// On the main camera, beside the follow camera. On its first frame it moves the camera in front of
/// the finish platform (found by its tag) (same depth as placed, `_lookAbove` higher), holds there
/// `_hold` seconds and then glides to the placed position over `_duration` seconds (eased in and
/// out, scaled time). It lands on the placed position, exactly, when the glide is over or when the
/// start panel is released (OnStartLevel), whichever comes first: the level's play always starts
/// from the placed camera. It moves the camera after all frame updates and routines, so a glide of
/// the follow camera asked for meanwhile (the first cannon's catch on the second frame) is held
/// where the opening shot puts the camera and goes on from the placed position once the shot is
/// over. It gives way at once, where it stands, when the follow camera starts tracking or closing
/// in. Without a finish platform it does nothing.
class LevelIntroGlide : public InjectedMono {
 public:
  float _hold = 0.35f;                                 ///< seconds on the finish
  float _duration = 1.4f;                              ///< seconds of the glide
  engine::Vector3 _lookAbove = engine::Vector3(0, 1.5f, 0);  ///< view point above the finish

  void OnSyncStart() override;
  void Start() override;
  void LateUpdate() override;

  /// Lands on the placed position and stops (the start panel's release calls it).
  void End();
  void OnStartLevel(StartMenu::OnStartLevel);
  /// True while the opening shot runs.
  bool isGliding() const { return _gliding; }

 private:
  engine::Vector3 _from, _placed;
  float _time = 0;
  bool _gliding = false;
};
