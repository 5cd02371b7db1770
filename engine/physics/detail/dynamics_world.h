#pragma once
// The Bullet world behind every PhysicsWorld.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace engine::detail {

/// Bullet's discrete dynamics world with one shortcut. In a step where nothing needs solving (no
/// constraint, no contact point between two objects that respond to contacts), Bullet's
/// sequential-impulse solver still sorts islands, builds a solver body per moving body, iterates
/// over empty rows and writes the bodies back: all to add each body's external forces and its
/// gyroscopic term to its velocities. This world does that addition directly, with the solver's
/// own arithmetic in the solver's order, so the velocities come out bit for bit as the solver's.
/// Free flight, most steps of a shot and of every prediction, costs about a quarter less.
///
/// The shortcut is taken only when the outcome is certain to be the solver's: no moving body may
/// sleep (the physics layer's bodies never do) or lacks mass, and no pair the solver would see
/// holds a contact point or a kinematic body. Anything else goes through Bullet's solver as usual.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& solverInfo) override;

  /// False sends every step through Bullet's solver (tests compare the two paths).
  bool directFreeSteps = true;
  /// Steps whose bodies were integrated directly.
  std::int64_t directSteps = 0;

 private:
  bool NothingToSolve();
  void IntegrateFreeBodies(const btContactSolverInfo& solverInfo);
};

}  // namespace engine::detail
