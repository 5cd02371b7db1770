/*
 * Runs the same launch twice at different speeds: the real ball advances one fixed step per
 * FixedUpdate, while its twin is flown through the whole prediction inside the click that fired
 * it. Update only polls the button; ShootBall does the work and relies on the scenes and worlds
 * that Start has set up. Both spheres get the same impulse and the same step length, which is what
 * makes the trail comparable with the real flight.
 */
#include "project/trajectory/experimental/projectile_predictor.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "project/trajectory/physics_primitive.h"

using engine::Vector3;

void ProjectilePredictor::Start() {
  engine::Physics::SetAutoSimulation(false);
  sceneMain = engine::SceneManager::CreateScene("MainScene", false);
  scenePrediction = engine::SceneManager::CreateScene("ScenePredicitonPhysics", true);
  sceneMainPhysics = &engine::Physics::GetWorld(*sceneMain);
  scenePredictionPhysics = &engine::Physics::GetWorld(*scenePrediction);
}

// With automatic stepping off, this call is what moves the real balls.
void ProjectilePredictor::FixedUpdate() {
  if (sceneMainPhysics != nullptr) sceneMainPhysics->Simulate(engine::Time::fixedDeltaTime());
}

void ProjectilePredictor::Update() {
  if (engine::Input::GetMouseButtonDown(0)) ShootBall();
}

void ProjectilePredictor::ShootBall() {
  if (sceneMainPhysics == nullptr || scenePredictionPhysics == nullptr) return;
  engine::GameObject* ball = CreatePhysicsPrimitive(engine::PrimitiveType::Sphere, sceneMain);
  ball->AddComponent<engine::Rigidbody>()->AddForce(applyForce, engine::ForceMode::Impulse);

  // The twin starts out in the active scene and is moved and rehomed before it gets its body, so
  // the impulse below belongs to the prediction world.
  engine::GameObject* twin = CreatePhysicsPrimitive(engine::PrimitiveType::Sphere);
  engine::SceneManager::MoveGameObjectToScene(twin, scenePrediction);
  engine::Physics::Rehome(*twin);
  auto* twinBody = twin->AddComponent<engine::Rigidbody>();
  twinBody->AddForce(applyForce, engine::ForceMode::Impulse);

  engine::Material red;
  red.name = "Diffuse";
  red.shader = engine::MaterialShader::Lit;
  red.color = engine::Color(1, 0, 0, 1);

  const float dt = engine::Time::fixedDeltaTime();
  _lastMarkerCount = 0;
  // With a fixed step of 0.02 s the 500 steps cover 10 s of flight.
  for (int i = 0; i < 500; ++i) {
    scenePredictionPhysics->Simulate(dt);
    engine::GameObject* marker = CreatePhysicsPrimitive(engine::PrimitiveType::Sphere);
    // A trigger exerts no contact forces, so markers laid along the path do not push spheres
    // aside.
    if (auto* c = marker->GetComponent<engine::SphereCollider>()) c->SetIsTrigger(true);
    marker->transform()->SetLocalScale(Vector3(0.8f, 0.8f, 0.8f));
    // Read after the step, so the first marker stands one step past the launch point.
    marker->transform()->SetPosition(twinBody->position());
    if (auto* r = marker->GetComponent<engine::Renderer>()) r->SetMaterial(red);
    engine::SceneManager::MoveGameObjectToScene(marker, scenePrediction);
    ++_lastMarkerCount;
  }
  // Out of the world at once, so that the rest of this frame does not see it.
  twin->SetActive(false);
  engine::Destroy(twin);
}

ENGINE_REGISTER(ProjectilePredictor, engine::Component)
    .Field("applyForce", &ProjectilePredictor::applyForce);  // (0, 20, 15)
