/*
 * Builds the setting the physics tests share. SetUp starts the engine fixture, sets gravity and
 * creates a scene whose own world advances when a test calls Step or Simulate. Box and Ball fill
 * that scene unless given another, and a ContactRecorder added to an object logs its events as
 * strings that tests count or compare.
 */
#pragma once
// Shared fixture of the physics tests: a fresh engine, a scene with its own world, helpers that
// build bodies and colliders, and a component that records the contact events it receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "tests/support/engine_test.h"

namespace engine::testing {

/// Appends "<Event> <other object's name>" for every contact event; optional hooks run inside.
struct ContactRecorder : Component {
  std::vector<std::string> events;
  std::function<void(Collider&)> onTriggerEnter;
  std::function<void(Collision&)> onCollisionEnter;
  // Filled by enter events alone, one entry per CollisionEnter, so a test can reach the collider
  // behind the logged name.
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& o) override {
    // Logged before the hook runs, so a hook that reads events already finds its own entry there.
    events.push_back("TriggerEnter " + o.name());
    if (onTriggerEnter) onTriggerEnter(o);
  }
  void OnTriggerStay(Collider& o) override { events.push_back("TriggerStay " + o.name()); }
  void OnTriggerExit(Collider& o) override { events.push_back("TriggerExit " + o.name()); }
  void OnCollisionEnter(Collision& c) override {
    events.push_back("CollisionEnter " + c.gameObject()->name());
    collisions.push_back(c);
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionStay(Collision& c) override { events.push_back("CollisionStay " + c.gameObject()->name()); }
  void OnCollisionExit(Collision& c) override { events.push_back("CollisionExit " + c.gameObject()->name()); }

  // Matches the whole string: "CollisionEnter Box1" does not count an entry "CollisionEnter
  // Box10".
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event ? 1 : 0;
    return n;
  }
};

class PhysicsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    Physics::SetGravity({0, -9.81f, 0});
    Physics::SetAutoSimulation(true);
    scene = SceneManager::CreateScene("PhysicsTestScene", true);
    world = &Physics::GetWorld(*scene);
  }

  // Gets no Rigidbody, so the box is fixed geometry. Position is its centre: size {4, 1, 4} at y =
  // 0 puts the top at 0.5.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size, Scene* in = nullptr,
                  bool trigger = false) {
    GameObject* go = GameObject::Create(name, in != nullptr ? in : scene);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }
  GameObject* Ball(const std::string& name, Vector3 position, float radius = 0.25f, Scene* in = nullptr) {
    GameObject* go = GameObject::Create(name, in != nullptr ? in : scene);
    go->transform()->SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    go->AddComponent<Rigidbody>();
    return go;
  }
  // Advances the fixture scene's own world; the default world stays where it is.
  void Step(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world->Simulate(dt);
  }

  Scene* scene = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace engine::testing
