#pragma once
// The Bullet world behind every PhysicsWorld.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace engine::detail {

/// The Bullet versions (as BT_BULLET_VERSION spells them: 324 is 3.24) whose solver the free-step
/// shortcut was checked against, bit for bit, in single precision. Another version may change the
/// solver's arithmetic or order, so it gets the solver on every step.
inline constexpr int kFreeStepCheckedBulletVersions[] = {324};

/// Whether the shortcut may be used with these versions of Bullet's headers (this build's
/// BT_BULLET_VERSION) and library (btGetVersion() in the running process), in a build of this
/// precision. When not, logs one info line naming the version and saying that every step goes
/// through Bullet's solver.
bool CheckFreeStepVersion(int headerVersion, int libraryVersion, bool doublePrecision);

/// CheckFreeStepVersion for this build and process, worked out (and logged) once, at the first
/// world's creation.
bool FreeStepsAllowed();

/// Bullet's discrete dynamics world with one shortcut. In a step where nothing needs solving (no
/// constraint, no contact point between two objects that respond to contacts), Bullet's
/// sequential-impulse solver still sorts islands, builds a solver body per moving body, iterates
/// over empty rows and writes the bodies back: all to add each body's external forces and its
/// gyroscopic term to its velocities. This world does that addition directly, with the solver's
/// own arithmetic in the solver's order, so the velocities come out bit for bit as the solver's.
/// Free flight, most steps of a shot and of every prediction, costs less by the solver's share of
/// a step: about a quarter for a small level, little for one of thousands of boxes
/// (docs/benchmarks.md).
///
/// The shortcut is taken only when the outcome is certain to be the solver's: the Bullet in use is
/// one whose solver it was checked against (FreeStepsAllowed), there is no constraint, no moving
/// body may sleep (the physics layer's bodies never do) or lacks mass, and no pair the solver would
/// see holds a contact point or a kinematic body. Anything else goes through Bullet's solver as
/// usual. Main thread only, as every world.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& solverInfo) override;

  /// False sends every step through Bullet's solver (tests compare the two paths). Starts as
  /// FreeStepsAllowed().
  bool directFreeSteps = FreeStepsAllowed();
  /// Steps whose bodies were integrated directly.
  std::int64_t directSteps = 0;

 private:
  bool NothingToSolve();
  void IntegrateFreeBodies(const btContactSolverInfo& solverInfo);
};

}  // namespace engine::detail
