// TrajectoryRendererAdvanced: the bullet's 50 points follow the default world's integrator in
// 0.2 s steps; registered bodies are put back, a body made later and not registered is not; the
// automatic stepping switch is left as it was found.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "project/trajectory/experimental/trajectory_renderer_advanced.h"
#include "tests/support/content_scene.h"

using engine::Vector3;

namespace {

class Advanced : public testing::Test {
 protected:
  void SetUp() override {
    run.SetInput(R"({"events": []})");
    engine::Physics::SetAutoSimulation(true);
    // The gun scene holds the preview (with the bullet template), a floor and a crate.
    ASSERT_TRUE(content_scene::Load("content/experiments/gun.json"));
    engine::GameObject* gun = content_scene::Find("Gun");
    ASSERT_NE(gun, nullptr);
    gun->SetActive(false);  // drive the preview by hand
    run.RunFrames(2);
    preview = engine::FindObjectOfType<TrajectoryRendererAdvanced>();
    ASSERT_NE(preview, nullptr);
    crate = content_scene::Find("Crate")->GetComponent<engine::Rigidbody>();
  }
  void TearDown() override { engine::Physics::SetAutoSimulation(true); }
  level_run::LevelRun run;
  TrajectoryRendererAdvanced* preview = nullptr;
  engine::Rigidbody* crate = nullptr;
};

TEST_F(Advanced, ThePathFollowsTheIntegratorInFifthsOfASecondAndTheLineShowsIt) {
  const Vector3 origin(-6, 20, 0);  // high above the floor: a free flight
  const Vector3 v(3, 4, 0);
  preview->ShowTrajectory(origin, v);
  const auto& path = preview->lastPath();
  ASSERT_EQ(path.size(), 50u);
  level_run::ExpectNear(path[0], origin);
  for (int n : {1, 2, 10, 49}) {
    const float dt = 0.2f;
    const Vector3 expected = origin + v * (n * dt) + Vector3(0, -9.81f * dt * dt * n * (n + 1) / 2.0f, 0);
    level_run::ExpectNear(path[static_cast<std::size_t>(n)], expected, 1e-2f);
  }
  auto* line = preview->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(line->positionCount(), 50);
  level_run::ExpectNear(line->positions[49], path[49]);
}

TEST_F(Advanced, RegisteredBodiesArePutBackAndALaterUnregisteredOneIsNot) {
  crate->SetVelocity(Vector3(0, 0.5f, 0));
  const Vector3 cratePosition = crate->position();
  engine::GameObject* late = engine::GameObject::Create("Late");
  late->transform()->SetPosition(Vector3(30, 50, 0));
  auto* lateBody = late->AddComponent<engine::Rigidbody>();
  late->AddComponent<engine::SphereCollider>();

  preview->ShowTrajectory(Vector3(-6, 20, 0), Vector3(3, 4, 0));

  level_run::ExpectNear(crate->position(), cratePosition, 1e-4f);
  level_run::ExpectNear(crate->velocity(), Vector3(0, 0.5f, 0), 1e-4f);
  // 9.8 s of fall that nobody undoes.
  EXPECT_LT(lateBody->position().y, 50.0f - 400.0f);
  EXPECT_TRUE(engine::Physics::autoSimulation());

  preview->AddBody(lateBody);
  lateBody->SetPosition(Vector3(30, 50, 0));
  lateBody->SetVelocity(Vector3::zero);
  preview->ShowTrajectory(Vector3(-6, 20, 0), Vector3(3, 4, 0));
  level_run::ExpectNear(lateBody->position(), Vector3(30, 50, 0), 1e-4f);
}

TEST_F(Advanced, TheSteppingSwitchIsLeftAsFoundAndTheBulletCopyGoes) {
  engine::Physics::SetAutoSimulation(false);
  preview->ShowTrajectory(Vector3(-6, 20, 0), Vector3(3, 4, 0));
  EXPECT_FALSE(engine::Physics::autoSimulation());
  run.RunFrames(1);
  EXPECT_EQ(content_scene::Find("Bullet"), nullptr);
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
