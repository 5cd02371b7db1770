// Physics benchmarks: one 100-step flight of a sphere through a level of static boxes, through the
// engine's physics layer (Flight/ours/LAYOUT/N) and through raw Bullet calls set up two ways as the
// references: every box its own static object (Flight/bullet/LAYOUT/N, the usual setup) and every
// box a child of one static compound shape (Flight/bullet_compound/LAYOUT/N, the best raw setup
// for fixed geometry); Flight/ours_no_material_callback/LAYOUT/N, ours without the surface
// material callback (the cost of per-collider materials in the fixed compound); plus the prediction scene's costs: one step of a hidden world holding a copy
// of a 300-box level, and building that copy.
//
// The flight: a sphere of radius 0.5 and mass 1 leaves the origin at (6, 30, 0) and runs 100 steps
// of 0.02 s. The boxes stand in walls on both sides of the flight plane, over the region the flight
// crosses; walls past the first two stand further out. LAYOUT "far": the nearest walls are at
// z = -3 and z = +3, so the sphere's bounding box meets theirs without touching any of them (the
// figures compare per-step overhead). LAYOUT "near": the nearest walls are at z = -1 and z = +1,
// so the sphere grazes the boxes it passes: broadphase pairs, contact points and contact events on
// every step.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace {

struct BoxPlacement {
  float x, y, z;
};

enum class Layout { Far, Near };

// Unit boxes in walls flanking the flight plane, 150 to a wall (10 columns, 15 rows), the walls
// alternating sides and stepping outwards by 1.2 per pair. The same placements serve the raw and
// the engine worlds.
std::vector<BoxPlacement> LevelBoxes(int count, Layout layout) {
  const float nearest = layout == Layout::Far ? 3.0f : 1.0f;
  std::vector<BoxPlacement> boxes;
  for (int i = 0; i < count; ++i) {
    int col = i % 10, row = (i / 10) % 15, wall = (i / 10) / 15;
    float x = -10.0f + col * 5.0f + (row % 2) * 2.5f;
    float y = -10.0f + row * 4.5f;
    float side = ((i / 10) % 2 == wall % 2) ? -1.0f : 1.0f;
    float z = side * (nearest + 1.2f * static_cast<float>(wall / 2));
    boxes.push_back({x, y, z});
  }
  return boxes;
}

constexpr int kFlightSteps = 100;
constexpr float kStep = 0.02f;
constexpr int kSizes[] = {30, 300, 3000};

btTransform At(const BoxPlacement& b) {
  btTransform t;
  t.setIdentity();
  t.setOrigin(btVector3(b.x, b.y, b.z));
  return t;
}

// Raw Bullet at its best for static geometry: static objects never get their bounding boxes
// recomputed (setForceUpdateAllAabbs(false)), one sub-step of exactly dt per call. With `compound`
// the boxes are children of one static compound shape (with its bounding-volume tree), else each
// is its own static object.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphereShape{0.5f};
  btCompoundShape compoundShape{true, 64};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btRigidBody> sphere;

  RawWorld(int boxes, Layout layout, bool compound) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // Plain static collision objects, asleep, in the static broadphase group: Bullet's cheapest
    // form of fixed geometry.
    auto addStatic = [&](btCollisionShape* shape, const btTransform& t) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape);
      object->setWorldTransform(t);
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      object->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(object));
    };
    for (const BoxPlacement& b : LevelBoxes(boxes, layout)) {
      if (compound) {
        compoundShape.addChildShape(At(b), &boxShape);
      } else {
        addStatic(&boxShape, At(b));
      }
    }
    if (compound) addStatic(&compoundShape, btTransform::getIdentity());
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

void FlightBullet(benchmark::State& state, Layout layout, bool compound) {
  RawWorld raw(static_cast<int>(state.range(0)), layout, compound);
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
  state.counters["manifolds"] = raw.dispatcher.getNumManifolds();
}

// The same level through the engine: boxes are objects with a BoxCollider (static colliders), the
// sphere an object with a SphereCollider and a Rigidbody, all in a scene with its own world.
struct EngineLevel {
  engine::Scene* scene;
  engine::PhysicsWorld* world;
  engine::GameObject* field;
  EngineLevel(const char* name, int boxes, Layout layout, bool ownWorld = true) {
    scene = engine::SceneManager::CreateScene(name, ownWorld);
    world = &engine::Physics::GetWorld(*scene);
    field = engine::GameObject::Create("Field", scene);
    for (const BoxPlacement& b : LevelBoxes(boxes, layout)) {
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

void FlightOurs(benchmark::State& state, Layout layout, bool materialCallback = true) {
  EngineLevel level("Flight", static_cast<int>(state.range(0)), layout);
  // The reference without the per-contact material callback (the fixed compound asks for it so
  // that each child keeps its own friction and restitution): with default materials the callback
  // writes what Bullet computed already, so the flight is the same and only its cost differs.
  ContactAddedCallback installed = gContactAddedCallback;
  if (!materialCallback) gContactAddedCallback = nullptr;
  engine::Rigidbody* ball = MakeBall(level.scene);
  for (auto _ : state) {
    Launch(ball);
    for (int i = 0; i < kFlightSteps; ++i) level.world->Simulate(kStep);
    benchmark::DoNotOptimize(ball->position().y);
  }
  // Untimed: how many of a flight's steps end with a touching pair.
  Launch(ball);
  int touching = 0;
  for (int i = 0; i < kFlightSteps; ++i) {
    level.world->Simulate(kStep);
    touching += level.world->contactPairCount() > 0 ? 1 : 0;
  }
  state.counters["touching_steps"] = touching;
  gContactAddedCallback = installed;
}

// Flight/{ours,ours_no_material_callback,bullet,bullet_compound}/{far,near}/{30,300,3000}.
const bool kFlightsRegistered = [] {
  for (Layout layout : {Layout::Far, Layout::Near}) {
    const std::string l = layout == Layout::Far ? "far" : "near";
    for (int n : kSizes) {
      benchmark::RegisterBenchmark(("Flight/ours/" + l).c_str(), FlightOurs, layout, true)->Arg(n)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Flight/ours_no_material_callback/" + l).c_str(), FlightOurs, layout, false)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Flight/bullet/" + l).c_str(), FlightBullet, layout, false)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Flight/bullet_compound/" + l).c_str(), FlightBullet, layout, true)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

// The prediction scene: a level (in the default world) whose geometry is copied into a scene with
// its own world, with a hidden ball flying through the copy.
struct PredictionSetup {
  EngineLevel level{"Level", 300, Layout::Far, false};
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
