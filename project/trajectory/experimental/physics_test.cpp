/*
 * Builds a ground slab and four bodies in code, moves the bodies in pairs into two scenes and
 * steps each scene's world by hand. Start looks up both worlds once and stores the pointers that
 * Update then uses every frame. Each world drains its own timer, so the two advance independently
 * although they receive the same frame time.
 */
#include "project/trajectory/experimental/physics_test.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/trajectory/physics_primitive.h"

using engine::Vector3;

namespace {
engine::GameObject* Cube(Vector3 position, bool body) {
  engine::GameObject* cube = CreatePhysicsPrimitive(engine::PrimitiveType::Cube);
  cube->transform()->SetPosition(position);
  if (body) cube->AddComponent<engine::Rigidbody>();
  return cube;
}
}  // namespace

void PhysicsTest::Start() {
  engine::Physics::SetAutoSimulation(false);
  // The slab is 1 high and centred at y = -0.5, so its top face lies at y = 0.
  engine::GameObject* ground = Cube(Vector3(0, -0.5f, 1), false);
  ground->transform()->SetLocalScale(Vector3(10, 1, 10));
  engine::GameObject* a = Cube(Vector3(0, 1, 1), true);
  engine::GameObject* b = Cube(Vector3(0, 1, 2), true);
  engine::GameObject* c = Cube(Vector3(0, 3, 1), true);
  engine::GameObject* d = Cube(Vector3(0, 3, 2), true);
  engine::Scene* scene1 = engine::SceneManager::CreateScene("MyScene1", true);
  engine::Scene* scene2 = engine::SceneManager::CreateScene("MyScene2", true);
  scene1Physics = &engine::Physics::GetWorld(*scene1);
  scene2Physics = &engine::Physics::GetWorld(*scene2);
  // Rehome receives only the object, so the move to the new scene has to come first.
  for (engine::GameObject* o : {a, b}) {
    engine::SceneManager::MoveGameObjectToScene(o, scene1);
    engine::Physics::Rehome(*o);
  }
  for (engine::GameObject* o : {c, d}) {
    engine::SceneManager::MoveGameObjectToScene(o, scene2);
    engine::Physics::Rehome(*o);
  }
}

void PhysicsTest::Update() {
  const float frame = engine::Time::deltaTime();
  const float step = engine::Time::fixedDeltaTime();
  if (step <= 0.0f) return;  // no whole step can ever be taken
  // Time left over is carried to the next frame: with a step of 0.02 s, a frame of 0.05 s gives
  // two steps and leaves 0.01 s in the timer.
  timer1 += frame;
  timer2 += frame;
  if (scene1Physics != nullptr) {
    while (timer1 >= step) {
      timer1 -= step;
      scene1Physics->Simulate(step);
    }
  }
  if (scene2Physics != nullptr) {
    while (timer2 >= step) {
      timer2 -= step;
      scene2Physics->Simulate(step);
    }
  }
}

ENGINE_REGISTER(PhysicsTest, engine::Component)
    .Field("timer1", &PhysicsTest::timer1)   // 0
    .Field("timer2", &PhysicsTest::timer2);  // 0
