#pragma once
// Development aid: two small stacks of cubes in two separate physics worlds, each stepped from
// the frame loop with its own time accumulator.

#include "engine/core/component.h"

namespace engine {
class PhysicsWorld;
}

/// Stands alone in its scene. On its first frame it switches automatic physics stepping off for
/// the whole process, builds a large cube at (0, -0.5, 1) in the active scene (in neither test
/// world, so nothing lands on it) and four bodies: (0, 1, 1) and (0, 1, 2) in "MyScene1",
/// (0, 3, 1) and (0, 3, 2) in "MyScene2". Every frame each world is stepped by whole fixed steps.
class PhysicsTest : public engine::Component {
 public:
  engine::PhysicsWorld* scene1Physics = nullptr;
  engine::PhysicsWorld* scene2Physics = nullptr;
  float timer1 = 0.0f;  ///< unstepped time of the first world, seconds
  float timer2 = 0.0f;  ///< unstepped time of the second world, seconds

  void Start() override;
  void Update() override;
};
