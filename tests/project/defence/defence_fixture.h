#pragma once
// Shared fixture of the defence tests: a fresh engine with automatic physics on the default world,
// the content loader (for the shipped defence templates), a headless platform whose scripted input
// gives the button edges, and helpers that build the pieces of a field by code.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/headless_platform.h"
#include "tests/support/engine_test.h"

namespace defence_test {

class DefenceTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    engine::Physics::SetAutoSimulation(true);
    std::vector<engine::Problem> problems;
    ASSERT_TRUE(engine::content::ContentLoader::Install(CANNON_SOURCE_DIR, problems));
    scene = engine::SceneManager::CreateScene("DefenceTest");
    engine::SceneManager::SetActiveScene(scene);
    SetInput(R"({"events": []})");
  }

  /// Replaces the input timeline (frame numbers as in the log: the next frame run is frameCount + 1).
  void SetInput(const std::string& script) {
    platform = std::make_unique<engine::HeadlessPlatform>();
    platform->SetInputSource(
        std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Parse(script, "defence test input")));
    engine::Engine::SetPlatform(platform.get());
  }

  void Frames(int n) { engine::Engine::RunFrames(n); }
  /// Runs frames until `seconds` of game time have passed (1/60 s frames).
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

  engine::GameObject* Make(const std::string& name, engine::Vector3 position, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = engine::GameObject::Create(name, scene);
    if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetPosition(position);
    return o;
  }
  /// A kinematic body, so that the object's volumes meet static volumes.
  static void Kinematic(engine::GameObject* o) {
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
  }
  static engine::SphereCollider* Sphere(engine::GameObject* o, float radius, bool trigger) {
    auto* s = o->AddComponent<engine::SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(trigger);
    return s;
  }
  static engine::BoxCollider* Box(engine::GameObject* o, engine::Vector3 size, bool trigger) {
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
  }
  /// A shipped template, loaded once into the template store.
  static engine::PrefabRef Template(const std::string& path) {
    std::vector<engine::Problem> problems;
    engine::PrefabRef ref;
    ref.path = path;
    ref.object = engine::content::ContentLoader::LoadTemplate(path, problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    return ref;
  }
  /// Live objects of the test scene whose name is `name`.
  int CountNamed(const std::string& name) const {
    int n = 0;
    for (int i = 0; i < scene->rootCount(); ++i)
      scene->GetRoot(i)->VisitTree(true, [&](engine::GameObject& o) {
        n += o.name() == name ? 1 : 0;
        return true;
      });
    return n;
  }

  engine::Scene* scene = nullptr;
  std::unique_ptr<engine::HeadlessPlatform> platform;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace defence_test
