// Physics benchmarks: one 100-step flight of a sphere through a level of static boxes, through the
// engine's physics layer (Flight/ours/N) and through raw Bullet calls (Flight/bullet/N) as the
// reference; plus the prediction scene's costs: one step of a hidden world holding a copy of a
// 300-box level, and building that copy.
//
// The flight: a sphere of radius 0.5 and mass 1 leaves the origin at (6, 30, 0) and runs 100 steps
// of 0.02 s. The boxes stand in two walls at z = -3 and z = +3 on both sides of the flight plane, so
// the sphere's bounding box meets theirs in the broadphase without touching any of them: the
// figures compare per-step overhead, not contact solving.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

struct BoxPlacement {
  float x, y, z;
};

// Unit boxes in two walls flanking the flight plane (z = -3 and z = +3), spread over the region the
// flight crosses. The same placements serve the raw and the engine worlds.
std::vector<BoxPlacement> LevelBoxes(int count) {
  std::vector<BoxPlacement> boxes;
  for (int i = 0; i < count; ++i) {
    int col = i % 10, row = (i / 10) % 15, wall = (i / 10) / 15;
    float x = -10.0f + col * 5.0f + (row % 2) * 2.5f;
    float y = -10.0f + row * 4.5f;
    float z = ((i / 10) % 2 == wall % 2) ? -3.0f : 3.0f;
    boxes.push_back({x, y, z});
  }
  return boxes;
}

constexpr int kFlightSteps = 100;
constexpr float kStep = 0.02f;

// Raw Bullet at its best for static geometry: static objects never get their bounding boxes
// recomputed (setForceUpdateAllAabbs(false)), one sub-step of exactly dt per call.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphereShape{0.5f};
  std::vector<std::unique_ptr<btRigidBody>> statics;
  std::unique_ptr<btRigidBody> sphere;

  explicit RawWorld(int boxes) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (const BoxPlacement& b : LevelBoxes(boxes)) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(b.x, b.y, b.z));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &boxShape);
      info.m_startWorldTransform = t;
      statics.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(statics.back().get());
    }
    btVector3 inertia;
    sphereShape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphereShape, inertia);
    sphere = std::make_unique<btRigidBody>(info);
    sphere->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(sphere.get());
  }
  ~RawWorld() {
    world.removeRigidBody(sphere.get());
    for (auto& s : statics) world.removeRigidBody(s.get());
  }
};

void BM_FlightBullet(benchmark::State& state) {
  RawWorld raw(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    btTransform start;
    start.setIdentity();
    raw.sphere->setWorldTransform(start);
    raw.sphere->setInterpolationWorldTransform(start);
    raw.sphere->setLinearVelocity(btVector3(6, 30, 0));
    raw.sphere->setAngularVelocity(btVector3(0, 0, 0));
    for (int i = 0; i < kFlightSteps; ++i) raw.world.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(raw.sphere->getWorldTransform().getOrigin().y());
  }
}
BENCHMARK(BM_FlightBullet)->Name("Flight/bullet")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
