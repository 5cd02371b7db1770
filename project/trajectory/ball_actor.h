#pragma once
// The test ball of the trajectory prediction: a launch origin and velocity, applied as an impulse,
// and an optional decaying forward push.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Rigidbody;
}

/// On the reference ball (and its hidden copy), next to its Rigidbody. Not injected.
class BallActor : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> _rigidBody;  ///< the body on this object, taken at creation
  bool _play = false;                         ///< true from Play until Stop
  float _potential = 0.0f;                    ///< remaining forward push
  engine::Vector3 origin;                     ///< launch point
  engine::Vector3 velocity;                   ///< launch impulse; z always 0

  void Awake() override;

  /// The body's world position (the object's position while the body is not in a world).
  engine::Vector3 position() const;
  /// Switches every renderer on this object and its active descendants on or off.
  void SetRenderable(bool renderable);
  /// Moves the body to pos and zeroes its linear and angular velocity.
  void Warp(engine::Vector3 pos);
  /// origin = o, velocity = (v.x, v.y, 0).
  void SetOriginAndVelocity(engine::Vector3 o, engine::Vector3 v);
  /// Places the ball at origin, gravity on, applies velocity as an impulse, push = potential.
  void Play(float potential);
  /// Gravity off, stops pushing; velocities are kept.
  void Stop();
  /// While playing with push left: adds force (0, 0, push) for the coming step, push -= dt.
  void Simulate(float fixedDeltaTime);

 private:
  engine::Rigidbody* Body();
};
