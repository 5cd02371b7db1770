#pragma once
// A bar or cross that turns about the world z axis at a set rate; plain untagged geometry, so it
// only deflects the flight by physics. Like every moving part it lives outside the level's
// "Geometry", so the prediction's copy and the predicted line do not know it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

/// On the obstacle's root (the pivot), whose children carry the arms' colliders and looks. The
/// angle is a function of physics time, `_startAngle` + `_degreesPerSecond` x t, set once per
/// physics step; with a kinematic Rigidbody on the root it turns through MoveRotation, so the arms
/// sweep the projectile as moving solids, otherwise its transform is set directly.
class RotatingObstacle : public engine::Component {
 public:
  float _degreesPerSecond = 60.0f;  ///< turn rate; positive is counter-clockwise seen from the camera
  float _startAngle = 0.0f;         ///< angle about z at the level's start, degrees

  void Start() override;
  void FixedUpdate() override;

  /// World position of the axis it turns about.
  engine::Vector3 Pivot() const;
  /// Farthest reach of its colliders from the pivot in the x-y plane: the circle it sweeps.
  float SweptRadius() const;
  /// Its angle about z after `seconds` more of game time, degrees in [0, 360).
  float AngleAt(float seconds) const;

  /// The angle after `t` seconds for a start angle and rate, degrees in [0, 360).
  static float Angle(float startAngle, float degreesPerSecond, float t);
  /// Empty when the rate makes a usable obstacle, else why not (for level checks).
  static std::string Validate(float degreesPerSecond);

 private:
  void Apply();
  float _elapsed = 0.0f;
};
