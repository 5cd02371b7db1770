// RoundMesh and RoundMeshV2 feed their material every frame: the centre's local position as a
// 4-vector with w = 0, the direction, the power and the offset.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "project/level/round_mesh.h"
#include "project/level/round_mesh_v2.h"
#include "tests/support/content_scene.h"

using engine::Vector3;
using engine::Vector4;

namespace {

// Compares component by component, so a failure names the one that differs. Including w matters:
// it tells a vector written with w = 0 from one written as a point with w = 1.
void ExpectVec4(Vector4 a, Vector4 b) {
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  EXPECT_FLOAT_EQ(a.z, b.z);
  EXPECT_FLOAT_EQ(a.w, b.w);
}

// Starts a run with no input, then builds a centre under a shifted parent and two cubes. Each test
// adds the component it needs to `mesh`; the fixture never deletes the raw pointers.
class Bend : public testing::Test {
 protected:
  void SetUp() override {
    run.SetInput(R"({"events": []})");
    run.RunFrames(1);
    // The centre's parent is moved, so that its world position differs from its local one.
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    center = engine::GameObject::Create("Center");
    center->transform()->SetParent(parent->transform(), false);
    // The world position becomes (11, 2, 3), so a component that wrote world instead of local
    // coordinates would show x = 11 rather than 1.
    center->transform()->SetLocalPosition(Vector3(1, 2, 3));
    mesh = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    other = engine::CreatePrimitive(engine::PrimitiveType::Cube);
  }
  level_run::LevelRun run;
  engine::GameObject* center = nullptr;
  engine::GameObject* mesh = nullptr;
  engine::GameObject* other = nullptr;
};

TEST_F(Bend, RoundMeshWritesCentreDirectionAndPowerEveryFrame) {
  auto* bend = mesh->AddComponent<RoundMesh>();
  bend->Center = center->transform();
  bend->Power = 0.25f;
  bend->Direction = Vector3(0, -1, 0.5f);
  run.RunFrames(1);
  // Held by reference, so the checks after the second run of frames read the live material and not
  // a copy of its first values.
  const engine::Material& m = mesh->GetComponent<engine::Renderer>()->material;
  ExpectVec4(m.GetVector("_Center"), Vector4(1, 2, 3, 0));
  ExpectVec4(m.GetVector("_Direction"), Vector4(0, -1, 0.5f, 0));
  EXPECT_FLOAT_EQ(m.GetFloat("_Power"), 0.25f);

  // Changing the inputs after they were written once catches a component that feeds its material
  // only at the start.
  center->transform()->SetLocalPosition(Vector3(-4, 0, 2));
  bend->Power = 1.5f;
  run.RunFrames(1);
  ExpectVec4(m.GetVector("_Center"), Vector4(-4, 0, 2, 0));
  EXPECT_FLOAT_EQ(m.GetFloat("_Power"), 1.5f);
}

TEST_F(Bend, TheNamedRendererIsFedNotTheOwnOne) {
  auto* bend = mesh->AddComponent<RoundMeshV2>();
  bend->Center = center->transform();
  // Despite its name, the `Material` field takes a Renderer, here the other cube's.
  bend->Material = other->GetComponent<engine::Renderer>();
  bend->Power = 2;
  bend->Offset = 7;
  run.RunFrames(1);
  const engine::Material& fed = other->GetComponent<engine::Renderer>()->material;
  ExpectVec4(fed.GetVector("_Center"), Vector4(1, 2, 3, 0));
  EXPECT_FLOAT_EQ(fed.GetFloat("_Power"), 2.0f);
  EXPECT_FLOAT_EQ(fed.GetFloat("_Offset"), 7.0f);
  // `_Offset` must be absent here, which shows that the mesh's own renderer was left alone.
  EXPECT_FALSE(mesh->GetComponent<engine::Renderer>()->material.HasProperty("_Offset"));
}

TEST(BendScene, TheExperimentSceneRunsCleanAndFeedsItsMaterials) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": []})");
  ASSERT_TRUE(content_scene::Load("content/experiments/round_mesh.json"));
  run.RunFrames(120);
  const engine::Material& ground = content_scene::Find("Ground")->GetComponent<engine::Renderer>()->material;
  ExpectVec4(ground.GetVector("_Center"), Vector4(1, 2, 3, 0));
  EXPECT_FLOAT_EQ(content_scene::Find("Block")->GetComponent<engine::Renderer>()->material.GetFloat("_Offset"), 5.0f);
  // The streamed message is evaluated only when the check fails, so `front()` is not called on an
  // empty list.
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
