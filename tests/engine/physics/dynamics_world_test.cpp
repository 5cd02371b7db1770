// The world's direct integration of free steps must leave every body exactly where Bullet's
// solver would: each case steps the same bodies in two worlds, one taking the shortcut and one
// sending every step through the solver, and compares every float bit for bit after each step.

#include "engine/physics/detail/dynamics_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/detail/internals.h"
#include "engine/physics/detail/world_impl.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using detail::DynamicsWorld;

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// ---- Raw Bullet bodies: every solver input the shortcut reads --------------------------------

struct BodySpec {
  float mass = 1;
  btVector3 halfExtents{0.5f, 0.5f, 0.5f};  // a box; a sphere when y is 0 (radius x)
  btVector3 position{0, 0, 0};
  btVector3 velocity{0, 0, 0};
  btVector3 angularVelocity{0, 0, 0};
  btVector3 gravity{0, -9.81f, 0};
  btVector3 force{0, 0, 0};   // applied before every step
  btVector3 torque{0, 0, 0};  // applied before every step
  btVector3 linearFactor{1, 1, 1};
  btVector3 angularFactor{1, 1, 1};
  int gyroscopicFlags = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;  // Bullet's default
  bool kinematic = false;
  float deactivationTime = 0;  // left over from before the body stopped sleeping
  btVector3 turnPerStep{0, 0, 0};  // a kinematic body turned by this (axis times angle) before each step
  bool maySleep = false;  // Bullet may put the body to sleep once it has been slow for 2 s
};

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  std::vector<BodySpec> specs;

  RawWorld(const std::vector<BodySpec>& bodySpecs, bool pinFirst, bool direct) : specs(bodySpecs) {
    world.directFreeSteps = direct;
    world.setGravity(btVector3(0, 0, 0));
    for (const BodySpec& s : specs) {
      if (s.halfExtents.y() == 0) {
        shapes.push_back(std::make_unique<btSphereShape>(s.halfExtents.x()));
      } else {
        shapes.push_back(std::make_unique<btBoxShape>(s.halfExtents));
      }
      btVector3 inertia(0, 0, 0);
      if (!s.kinematic) shapes.back()->calculateLocalInertia(s.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(s.kinematic ? 0 : s.mass, nullptr, shapes.back().get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      btTransform pose = btTransform::getIdentity();
      pose.setOrigin(s.position);
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      body->setActivationState(s.maySleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      body->setDeactivationTime(s.deactivationTime);
      body->setFlags(BT_DISABLE_WORLD_GRAVITY | s.gyroscopicFlags);
      // As the physics layer does: a body with no mass still moves (Bullet would make it static).
      int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
      if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body->setCollisionFlags(flags);
      body->setLinearFactor(s.linearFactor);
      body->setAngularFactor(s.angularFactor);
      body->setLinearVelocity(s.velocity);
      body->setAngularVelocity(s.angularVelocity);
      world.addRigidBody(body.get());
      body->setGravity(s.gravity);
      bodies.push_back(body.get());
      objects.push_back(std::move(body));
    }
    if (pinFirst) {
      pin = std::make_unique<btPoint2PointConstraint>(*bodies[0], btVector3(0, 1, 0));
      world.addConstraint(pin.get());
    }
  }
  ~RawWorld() {
    if (pin != nullptr) world.removeConstraint(pin.get());
    for (btRigidBody* b : bodies) world.removeRigidBody(b);
  }
  std::unique_ptr<btPoint2PointConstraint> pin;
  void Step(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (!specs[i].force.isZero()) bodies[i]->applyCentralForce(specs[i].force);
      if (!specs[i].torque.isZero()) bodies[i]->applyTorque(specs[i].torque);
      if (!specs[i].turnPerStep.isZero()) {
        btTransform pose = bodies[i]->getWorldTransform();
        const btVector3& turn = specs[i].turnPerStep;
        pose.setRotation(btQuaternion(turn.normalized(), turn.length()) * pose.getRotation());
        bodies[i]->setWorldTransform(pose);
      }
    }
    world.stepSimulation(dt, 0, dt);
  }
};

// Where the two worlds' bodies first differ, or "" when every bit agrees.
std::string FirstDifference(const RawWorld& direct, const RawWorld& solved) {
  for (size_t i = 0; i < direct.bodies.size(); ++i) {
    const btRigidBody& a = *direct.bodies[i];
    const btRigidBody& b = *solved.bodies[i];
    const btTransform& pa = a.getWorldTransform();
    const btTransform& pb = b.getWorldTransform();
    const std::string body = "body " + std::to_string(i) + ": ";
    if (!SameBits(pa.getOrigin(), pb.getOrigin())) return body + "position";
    for (int r = 0; r < 3; ++r)
      if (!SameBits(pa.getBasis()[r], pb.getBasis()[r])) return body + "rotation";
    if (!SameBits(a.getLinearVelocity(), b.getLinearVelocity())) return body + "velocity";
    if (!SameBits(a.getAngularVelocity(), b.getAngularVelocity())) return body + "angular velocity";
    if (a.getDeactivationTime() != b.getDeactivationTime()) return body + "deactivation time";
    if (a.getUpdateRevisionInternal() != b.getUpdateRevisionInternal()) return body + "pose revision";
  }
  return "";
}

struct RawCase {
  std::string name;
  std::vector<BodySpec> bodies;
  bool pinFirst = false;  // the first body hangs from a point-to-point constraint
  bool solverEveryStep = false;  // the solver has work in every step: the shortcut is never taken
};
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

std::vector<RawCase> RawCases() {
  std::vector<RawCase> cases;
  BodySpec shot;
  shot.halfExtents = btVector3(0.5f, 0, 0);
  shot.velocity = btVector3(6, 30, 0);
  cases.push_back({"a launched ball", {shot}});

  BodySpec tumbling;  // uneven inertia: the gyroscopic term is far from zero
  tumbling.mass = 2.5f;
  tumbling.halfExtents = btVector3(0.2f, 0.6f, 1.3f);
  tumbling.velocity = btVector3(-1.5f, 4, 0.25f);
  tumbling.angularVelocity = btVector3(3.1f, -5.3f, 1.7f);
  tumbling.force = btVector3(1.25f, 0.5f, -2);
  tumbling.torque = btVector3(0.3f, -0.7f, 0.11f);
  cases.push_back({"a tumbling box pushed and twisted every step", {tumbling}});

  const std::pair<int, const char*> gyroscopic[] = {
      {0, "no gyroscopic term"},
      {BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT, "the explicit gyroscopic force"},
      {BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD, "the implicit gyroscopic term in world space"},
      {BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
           BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY,
       "every gyroscopic term"},
  };
  for (const auto& [flags, name] : gyroscopic) {
    BodySpec b = tumbling;
    b.gyroscopicFlags = flags;
    cases.push_back({std::string("a tumbling box with ") + name, {b}});
  }

  // The solver turns a -0 velocity component into +0 even when the impulse added to it is -0 (a
  // force so small that its impulse underflows).
  BodySpec negativeZeros;
  negativeZeros.gravity = btVector3(0, 0, 0);
  negativeZeros.velocity = btVector3(-0.0f, -0.0f, 2);
  negativeZeros.angularVelocity = btVector3(-0.0f, 0, -0.0f);
  negativeZeros.force = btVector3(-1e-45f, 0, 0);
  negativeZeros.torque = btVector3(-1e-45f, 0, 0);
  negativeZeros.deactivationTime = 1.5f;
  cases.push_back({"negative zeros with no gravity", {negativeZeros}});

  // The same for the angular velocity: with no gyroscopic term the torque impulse itself can be
  // -0, and only the solver's zero correction turns a -0 component into +0.
  BodySpec negativeZeroSpin;
  negativeZeroSpin.gravity = btVector3(0, 0, 0);
  negativeZeroSpin.gyroscopicFlags = 0;
  negativeZeroSpin.velocity = btVector3(0, 0, 2);
  negativeZeroSpin.angularVelocity = btVector3(-0.0f, -0.0f, -0.0f);
  negativeZeroSpin.torque = btVector3(-1e-45f, -1e-45f, -1e-45f);
  cases.push_back({"negative zeros in the spin with no gyroscopic term", {negativeZeroSpin}});

  BodySpec frozen = tumbling;
  frozen.linearFactor = btVector3(1, 0, 1);
  frozen.angularFactor = btVector3(0, 1, 0);
  cases.push_back({"frozen axes", {frozen}});

  BodySpec weightless = shot;  // a moving body with no mass: the solver treats it as fixed
  weightless.mass = 0;
  weightless.force = btVector3(3, 0, 0);
  weightless.angularVelocity = btVector3(1.3f, -0.7f, 2.1f);
  cases.push_back({"a body with no mass", {weightless}, false, true});

  BodySpec sleeper = shot;  // kinematic bodies are left to Bullet's own kinematic update
  sleeper.kinematic = true;
  sleeper.position = btVector3(30, 0, 0);
  BodySpec far = tumbling;
  far.position = btVector3(-30, 0, 0);
  cases.push_back({"several bodies, one kinematic", {shot, sleeper, far}});

  BodySpec left = shot, right = shot;  // a head-on hit: contacts go to the solver, then free again
  left.position = btVector3(-3, 0, 0);
  left.velocity = btVector3(10, 0, 0);
  left.gravity = btVector3(0, 0, 0);
  right.position = btVector3(3, 0.2f, 0);
  right.velocity = btVector3(-10, 0, 0);
  right.gravity = btVector3(0, 0, 0);
  cases.push_back({"two balls that meet", {left, right}});

  BodySpec paddle = tumbling;  // a kinematic body sweeping through a falling ball
  paddle.kinematic = true;
  paddle.position = btVector3(0, -2, 0);
  cases.push_back({"a ball falling onto a kinematic box", {shot, paddle}});

  // A ball hovering just above a turning kinematic box: near enough for a pair, too far for a
  // contact point.
  BodySpec hovering;
  hovering.halfExtents = btVector3(0.5f, 0, 0);
  hovering.gravity = btVector3(0, 0, 0);
  hovering.position = btVector3(0, 0.6f + 0.5f + 0.03f, 0);
  BodySpec turning;
  turning.kinematic = true;
  turning.halfExtents = btVector3(0.2f, 0.6f, 1.3f);
  turning.turnPerStep = btVector3(0, -0.05f, 0);
  cases.push_back({"a ball hovering over a turning kinematic box", {hovering, turning}, false, true});

  cases.push_back({"a tumbling box on a pin", {tumbling}, true, true});

  // A slow body that falls asleep while a small force keeps pushing it, beside one that never
  // sleeps: the solver skips the sleeping one.
  BodySpec drowsy;
  drowsy.gravity = btVector3(0, 0, 0);
  drowsy.force = btVector3(0.1f, 0, 0);
  drowsy.maySleep = true;
  BodySpec awake = shot;
  awake.position = btVector3(20, 0, 0);
  cases.push_back({"a body that falls asleep", {drowsy, awake}, false, true});
  return cases;
}

// Case names as test names: "a tumbling box, gyroscopic flags 2" -> a_tumbling_box_gyroscopic_flags_2.
std::string TestName(const std::string& caseName) {
  std::string out;
  for (char ch : caseName) {
    bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (word) {
      out += ch;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

class FreeStepTest : public ::testing::TestWithParam<RawCase> {};

TEST_P(FreeStepTest, TakenDirectlyMatchesTheSolverBitForBit) {
  const RawCase& c = GetParam();
  RawWorld direct(c.bodies, c.pinFirst, true);
  RawWorld solved(c.bodies, c.pinFirst, false);
  for (int step = 0; step < 200; ++step) {
    direct.Step(0.02f);
    solved.Step(0.02f);
    std::string difference = FirstDifference(direct, solved);
    ASSERT_EQ(difference, "") << "after step " << step + 1;
  }
  EXPECT_EQ(solved.world.directSteps, 0);
  if (c.solverEveryStep) {
    EXPECT_EQ(direct.world.directSteps, 0);
  } else {
    EXPECT_GT(direct.world.directSteps, 0) << "the shortcut was never taken";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, FreeStepTest, ::testing::ValuesIn(RawCases()),
                         [](const auto& info) { return TestName(info.param.name); });

TEST(DynamicsWorldTest, TheShortcutStopsWhereTheSolverHasWorkAndResumesAfter) {
  // Two balls meet head-on in the middle of 200 steps: the steps around the hit go through the
  // solver, the others do not.
  RawCase meeting;
  for (const RawCase& c : RawCases())
    if (c.name == "two balls that meet") meeting = c;
  ASSERT_EQ(meeting.bodies.size(), 2u);
  RawWorld direct(meeting.bodies, false, true);
  int solvedSteps = 0;
  for (int step = 0; step < 200; ++step) {
    std::int64_t before = direct.world.directSteps;
    direct.Step(0.02f);
    solvedSteps += direct.world.directSteps == before ? 1 : 0;
  }
  EXPECT_GT(solvedSteps, 0);
  EXPECT_LT(solvedSteps, 20);
  EXPECT_LT(direct.bodies[0]->getLinearVelocity().x(), 5) << "the hit slowed the left ball";
}

// ---- Which Bullet the shortcut trusts --------------------------------------------------------

struct VersionCase {
  std::string name;
  int headers = 324;
  int library = 324;
  bool doublePrecision = false;
  bool allowed = false;
  std::string logged;  // part of the one info line when refused
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class FreeStepVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FreeStepVersionTest, TakesTheShortcutOnlyOnACheckedBullet) {
  const VersionCase& c = GetParam();
  LogCapture log;
  EXPECT_EQ(detail::CheckFreeStepVersion(c.headers, c.library, c.doublePrecision), c.allowed);
  if (c.allowed) {
    EXPECT_TRUE(log.Entries().empty());
  } else {
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, c.logged), 1) << log.Entries()[0].text;
    EXPECT_EQ(log.Count(LogLevel::Info, "every step goes through Bullet's solver"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FreeStepVersionTest,
    ::testing::Values(VersionCase{"the checked version", 324, 324, false, true, ""},
                      VersionCase{"newer headers", 325, 325, false, false, "headers are version 3.25"},
                      VersionCase{"an older library than the headers", 324, 289, false, false,
                                  "library in use is version 2.89"},
                      VersionCase{"double precision", 324, 324, true, false, "double precision"}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(DynamicsWorldTest, ThisBuildsBulletIsOneTheShortcutWasCheckedAgainst) {
  // Were it not, every world of this build would start with the shortcut off and the free-step
  // cases above would fail on "the shortcut was never taken".
  EXPECT_TRUE(detail::FreeStepsAllowed());
  EXPECT_EQ(btGetVersion(), BT_BULLET_VERSION);
}

// ---- Through the engine: what a level's flight meets -----------------------------------------

class DirectFlightTest : public PhysicsTest {
 protected:
  DynamicsWorld& BulletWorld(PhysicsWorld& w) { return PhysicsInternals::ImplOf(w).world; }
};

TEST_F(DirectFlightTest, TriggersAndFarGeometryLeaveEveryStepDirect) {
  // A wind zone (trigger) on the path and a wall beside it: the ball overlaps both in the
  // broadphase, touches the trigger, and never needs the solver.
  Box("Wind", {3, 4, 0}, {4, 4, 4}, nullptr, true);
  Box("Wall", {3, 4, 1.6f}, {8, 8, 0.2f});
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
  auto* events = ball->AddComponent<ContactRecorder>();
  ball->GetComponent<Rigidbody>()->SetVelocity({6, 12, 0});
  std::int64_t before = BulletWorld(*world).directSteps;
  Step(100);
  EXPECT_EQ(events->Count("TriggerEnter Wind"), 1);
  EXPECT_EQ(events->Count("CollisionEnter Wall"), 0);
  EXPECT_EQ(BulletWorld(*world).directSteps - before, 100);
}

TEST_F(DirectFlightTest, ABounceOnAPlatformComesOutAsThroughTheSolver) {
  // The same drop in two scenes: one world takes the shortcut, the other never does. The ball
  // falls, bounces on a platform and rolls off its edge; every pose and velocity agrees bit for
  // bit, and the contact events are the same.
  Scene* other = SceneManager::CreateScene("SolvedScene", true);
  PhysicsWorld& solvedWorld = Physics::GetWorld(*other);
  BulletWorld(solvedWorld).directFreeSteps = false;
  std::vector<Rigidbody*> balls;
  std::vector<ContactRecorder*> recorders;
  for (Scene* s : {scene, other}) {
    Box("Platform", {0, 0, 0}, {3, 1, 3}, s)->transform()->SetRotation(Quaternion::Euler(0, 0, 4));
    GameObject* ball = Ball("Ball", {0.3f, 3, 0.1f}, 0.5f, s);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({1.5f, 0, 0.2f});
    rb->SetAngularVelocity({0, 2, 0});
    balls.push_back(rb);
    recorders.push_back(ball->AddComponent<ContactRecorder>());
  }
  auto bits = [](Vector3 v) {
    std::array<std::uint32_t, 3> out;
    std::memcpy(out.data(), &v, sizeof(out));
    return out;
  };
  for (int step = 0; step < 150; ++step) {
    world->Simulate(0.02f);
    solvedWorld.Simulate(0.02f);
    SCOPED_TRACE("step " + std::to_string(step + 1));
    ASSERT_EQ(bits(balls[0]->transform()->position()), bits(balls[1]->transform()->position()));
    ASSERT_EQ(bits(balls[0]->velocity()), bits(balls[1]->velocity()));
    ASSERT_EQ(bits(balls[0]->angularVelocity()), bits(balls[1]->angularVelocity()));
  }
  EXPECT_EQ(recorders[0]->events, recorders[1]->events);
  EXPECT_EQ(recorders[0]->Count("CollisionEnter Platform"), 1);
  EXPECT_LT(balls[0]->transform()->position().y, -1) << "the ball left the platform";
  EXPECT_GT(BulletWorld(*world).directSteps, 0);
  EXPECT_LT(BulletWorld(*world).directSteps, 150);
  EXPECT_EQ(BulletWorld(solvedWorld).directSteps, 0);
}

}  // namespace
}  // namespace engine::testing
