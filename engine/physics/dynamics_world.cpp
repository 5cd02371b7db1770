#include "engine/physics/detail/dynamics_world.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace engine::detail {

namespace {
constexpr bool IsCheckedVersion(int version) {
  return std::find(std::begin(kFreeStepCheckedBulletVersions), std::end(kFreeStepCheckedBulletVersions), version) !=
         std::end(kFreeStepCheckedBulletVersions);
}
std::string VersionText(int version) { return std::to_string(version / 100) + "." + fmt::format("{:02}", version % 100); }

#ifdef BT_USE_DOUBLE_PRECISION
constexpr bool kDoublePrecision = true;
#else
constexpr bool kDoublePrecision = false;
#endif
// Known when this file is compiled: a build against other headers never takes the shortcut.
constexpr bool kHeadersChecked = IsCheckedVersion(BT_BULLET_VERSION) && !kDoublePrecision;
}  // namespace

bool CheckFreeStepVersion(int headerVersion, int libraryVersion, bool doublePrecision) {
  std::string why;
  if (!IsCheckedVersion(headerVersion)) {
    why = "this build's Bullet headers are version " + VersionText(headerVersion);
  } else if (!IsCheckedVersion(libraryVersion)) {
    why = "the Bullet library in use is version " + VersionText(libraryVersion);
  } else if (doublePrecision) {
    why = "Bullet is built in double precision";
  } else {
    return true;
  }
  std::string checked;
  for (int v : kFreeStepCheckedBulletVersions) checked += (checked.empty() ? "" : ", ") + VersionText(v);
  Log::Infof("PHYSICS: {}, and the free-step shortcut was checked against Bullet {} in single precision only; "
             "every step goes through Bullet's solver.",
             why, checked);
  return false;
}

bool FreeStepsAllowed() {
  static const bool allowed = CheckFreeStepVersion(BT_BULLET_VERSION, btGetVersion(), kDoublePrecision);
  return allowed;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  if (!kHeadersChecked || !directFreeSteps || !NothingToSolve()) {
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    return;
  }
  IntegrateFreeBodies(solverInfo);
  ++directSteps;
}

bool DynamicsWorld::NothingToSolve() {
  if (m_constraints.size() > 0) return false;
  // A body that may sleep could sit in a sleeping island, which the solver skips; with none, the
  // solver takes every moving body, and the island pass changes nothing (it wakes or puts to
  // sleep only bodies that are allowed to sleep).
  // A moving body with no mass is treated as fixed by one build of the solver and as moving by
  // another (with Bullet's thread-safe option); such a body is left to the solver.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    const btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    if (body->getActivationState() != DISABLE_DEACTIVATION || body->getInvMass() == 0) return false;
  }
  btDispatcher* dispatcher = getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    // Pairs with a trigger (no contact response) never reach the solver.
    if (!dispatcher->needsResponse(a, b)) continue;
    if (manifold->getNumContacts() > 0) return false;
    // Even an empty pair makes the solver write a kinematic body's velocity back.
    if (a->isKinematicObject() || b->isKinematicObject()) return false;
  }
  return true;
}

// What btSequentialImpulseConstraintSolver does to a body in an island with no rows: set up its
// solver body (initSolverBody, convertBodies), solve nothing, write it back (writeBackBodies).
// Every expression keeps the solver's operands and order; the file is built without contracted
// multiply-adds so that none of them rounds differently from the library's.
void DynamicsWorld::IntegrateFreeBodies(const btContactSolverInfo& solverInfo) {
  const btScalar dt = solverInfo.m_timeStep;
  const btVector3 noCorrection(0.f, 0.f, 0.f);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject()) continue;

    // Every body here has mass (NothingToSolve).
    const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
    btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
    const int flags = body.getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
      btVector3 gyro = body.computeGyroscopicForceExplicit(solverInfo.m_maxGyroscopicForce);
      torqueImpulse -= gyro * body.getInvInertiaTensorWorld() * dt;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
      torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
      torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);

    // The solver adds its corrections (all zero here) before the external impulses; adding the
    // zero keeps a -0 component turning into +0, as it does there.
    btVector3 linear = body.getLinearVelocity();
    linear += noCorrection;
    btVector3 angular = body.getAngularVelocity();
    angular += noCorrection;
    body.setLinearVelocity(linear + forceImpulse);
    body.setAngularVelocity(angular + torqueImpulse);
    // With split impulses the solver also writes the pose back (unchanged without pushes), which
    // counts as a transform update.
    if (solverInfo.m_splitImpulse) body.setWorldTransform(btTransform(body.getWorldTransform()));
  }
}

}  // namespace engine::detail
