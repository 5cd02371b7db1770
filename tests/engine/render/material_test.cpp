/*
 * Checks material properties and the way a block of overrides is combined with them. Resolve takes
 * a material and an optional block and returns the final values, leaving the material as it was. A
 * renderer holds its own block, so two objects of the same shape can fade separately. Alpha
 * decides whether the result counts as transparent, and an overridden alpha is held between 0 and
 * 1.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

TEST(Material, AlphaDefaultsToOpaqueAndColorIsTheColorProperty) {
  Material m;
  EXPECT_TRUE(m.HasProperty("_Alpha"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 1.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Unknown"), 0.0f);
  m.SetColor("_Color", Color::red);
  EXPECT_TRUE(m.color == Color::red);
  m.SetVector("_Tint", {1, 2, 3, 4});
  EXPECT_TRUE(m.GetVector("_Tint") == Vector4(1, 2, 3, 4));
}

TEST(Material, PropertyBlockOverridesWithoutTouchingTheMaterial) {
  Material m;
  m.color = Color::yellow;
  MaterialOverrides block;
  block.SetFloat("_Alpha", 0.25f);
  const ResolvedMaterial r = Resolve(m, &block);
  EXPECT_FLOAT_EQ(r.alpha, 0.25f);
  // The 0.25 override alone makes the result transparent; the same material resolved without a
  // block is not.
  EXPECT_TRUE(r.transparent);
  EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 1.0f);
  EXPECT_FALSE(Resolve(m, nullptr).transparent);
}

// The pick-up fade: read the renderer's overrides, change "_Alpha", write them back, frame after frame.
class MaterialTest : public test_support::EngineTest {};

TEST_F(MaterialTest, RendererFadeThroughReadModifyWriteOfItsBlock) {
  GameObject* coin = CreatePrimitive(PrimitiveType::Cylinder);
  auto* renderer = coin->GetComponent<MeshRenderer>();
  GameObject* other = CreatePrimitive(PrimitiveType::Cylinder);
  MaterialOverrides block;
  block.SetColor("_EmissionColor", Color::blue);
  renderer->SetPropertyBlock(block);
  for (int i = 0; i < 30; ++i) {
    MaterialOverrides b;
    // b is a new block on each pass. Reading the current overrides into it first carries the
    // emission colour along when the block is written back.
    renderer->GetPropertyBlock(b);
    b.SetFloat("_Alpha", 1.0f - static_cast<float>(i) / 30.0f);
    renderer->SetPropertyBlock(b);
  }
  // The last pass has i = 29, so alpha ends at 1 - 29 / 30 = 1 / 30, not at 0.
  EXPECT_NEAR(renderer->resolvedMaterial().alpha, 1.0f / 30.0f, 1e-6);
  EXPECT_TRUE(renderer->resolvedMaterial().emission == Color::blue);  // earlier overrides survive
  EXPECT_TRUE(renderer->isTransparent());
  EXPECT_FLOAT_EQ(other->GetComponent<MeshRenderer>()->resolvedMaterial().alpha, 1.0f);
}

TEST(Material, AlphaOverrideIsClampedToTheUnitRange) {
  MaterialOverrides block;
  block.SetFloat("_Alpha", 3.0f);
  EXPECT_FLOAT_EQ(Resolve(Material{}, &block).alpha, 1.0f);
  block.SetFloat("_Alpha", -1.0f);
  EXPECT_FLOAT_EQ(Resolve(Material{}, &block).alpha, 0.0f);
}

}  // namespace
}  // namespace engine
