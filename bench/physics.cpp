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

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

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
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btRigidBody> sphere;

  explicit RawWorld(int boxes) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (const BoxPlacement& b : LevelBoxes(boxes)) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(b.x, b.y, b.z));
      // Plain static collision objects, asleep, in the static broadphase group: Bullet's cheapest
      // form of fixed geometry.
      auto box = std::make_unique<btCollisionObject>();
      box->setCollisionShape(&boxShape);
      box->setWorldTransform(t);
      box->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      box->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(box.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(box));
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
    for (auto& s : statics) world.removeCollisionObject(s.get());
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

// The same level through the engine: boxes are objects with a BoxCollider (static colliders), the
// sphere an object with a SphereCollider and a Rigidbody, all in a scene with its own world.
struct EngineLevel {
  engine::Scene* scene;
  engine::PhysicsWorld* world;
  engine::GameObject* field;
  explicit EngineLevel(const char* name, int boxes, bool ownWorld = true) {
    scene = engine::SceneManager::CreateScene(name, ownWorld);
    world = &engine::Physics::GetWorld(*scene);
    field = engine::GameObject::Create("Field", scene);
    for (const BoxPlacement& b : LevelBoxes(boxes)) {
      engine::GameObject* box = engine::GameObject::Create("Box", scene);
      box->transform()->SetParent(field->transform(), false);
      box->transform()->SetLocalPosition({b.x, b.y, b.z});
      box->AddComponent<engine::BoxCollider>();
    }
  }
  ~EngineLevel() { engine::SceneManager::UnloadScene(scene); }
};

engine::Rigidbody* MakeBall(engine::Scene* scene) {
  engine::GameObject* ball = engine::GameObject::Create("Ball", scene);
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  return ball->AddComponent<engine::Rigidbody>();
}

void Launch(engine::Rigidbody* rb) {
  rb->SetPosition(engine::Vector3::zero);
  rb->SetRotation(engine::Quaternion::identity);
  rb->SetVelocity({6, 30, 0});
  rb->SetAngularVelocity(engine::Vector3::zero);
}

void BM_FlightOurs(benchmark::State& state) {
  EngineLevel level("Flight", static_cast<int>(state.range(0)));
  engine::Rigidbody* ball = MakeBall(level.scene);
  for (auto _ : state) {
    Launch(ball);
    for (int i = 0; i < kFlightSteps; ++i) level.world->Simulate(kStep);
    benchmark::DoNotOptimize(ball->position().y);
  }
}
BENCHMARK(BM_FlightOurs)->Name("Flight/ours")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The prediction scene: a level (in the default world) whose geometry is copied into a scene with
// its own world, with a hidden ball flying through the copy.
struct PredictionSetup {
  EngineLevel level{"Level", 300, false};
  engine::Scene* hidden = engine::SceneManager::CreateScene("PhysicsScene1", true);
  engine::GameObject* copy = nullptr;

  void BuildCopy() {
    copy = engine::Instantiate(*level.field);
    engine::SceneManager::MoveGameObjectToScene(copy, hidden);
    engine::Physics::Rehome(*copy);  // what the hidden world's next step would find and do
  }
  void DropCopy() {
    engine::DestroyImmediate(copy);
    copy = nullptr;
  }
  ~PredictionSetup() {
    if (copy != nullptr) DropCopy();
    engine::SceneManager::UnloadScene(hidden);
  }
};

// One step of the hidden world; every 50 steps the ball is launched again, as a prediction does.
void BM_HiddenWorldStep(benchmark::State& state) {
  PredictionSetup setup;
  setup.BuildCopy();
  engine::Rigidbody* ball = MakeBall(setup.hidden);
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*setup.hidden);
  int n = 0;
  for (auto _ : state) {
    if (n++ % 50 == 0) Launch(ball);
    world.Simulate(kStep);
  }
  state.counters["statics"] = world.staticColliderCount();
}
BENCHMARK(BM_HiddenWorldStep)->Name("HiddenWorld/step/300")->Unit(benchmark::kMicrosecond);

// Instantiate the 300-box field and move the copy into the hidden scene's world.
void BM_HiddenWorldBuild(benchmark::State& state) {
  PredictionSetup setup;
  for (auto _ : state) {
    setup.BuildCopy();
    state.PauseTiming();
    setup.DropCopy();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HiddenWorldBuild)->Name("HiddenWorld/build/300")->Unit(benchmark::kMicrosecond);

}  // namespace
