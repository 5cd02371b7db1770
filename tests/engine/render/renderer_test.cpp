// Scene files set the render components' designer fields through the registry.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

using test_support::LoadTextAsScene;

// One object for each group of render components, with fields of many kinds: numbers, flags, enum
// names, arrays, nested objects and lists of keys. The values are read back one by one in the test
// below, so a change here needs the matching change there.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [
     {"type": "Camera", "fieldOfView": 40, "orthographic": true, "orthographicSize": 7, "clearFlags": "Depth",
      "backgroundColor": [0.1, 0.2, 0.3], "cullingMask": 255, "rect": [0, 0, 1, 0.5]}]},
  {"name": "Coin", "components": [
     {"type": "MeshFilter", "mesh": "Cylinder"},
     {"type": "MeshRenderer", "material": {"shader": "Unlit", "color": [1, 0.8, 0, 1], "transparent": true,
        "floats": [{"name": "_Alpha", "value": 0.5}], "vectors": [{"name": "_EmissionColor", "value": [0, 0, 1, 1]}]}},
     {"type": "Animator", "states": [{"name": "Idle", "bobHeight": 0.2, "spin": [0, 90, 0]}], "speed": 2}]},
  {"name": "Line", "components": [
     {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 2, 3]], "startWidth": 0.3, "loop": true,
      "colorGradient": {"colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": [0, 0, 1], "time": 1}]}}]},
  {"name": "Sparks", "components": [
     {"type": "ParticleSystem", "playOnAwake": false, "burstCount": 30, "shape": "Sphere", "radius": 2,
      "colorOverLifetime": {"colorKeys": [{"color": [1, 1, 1], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}]}
]})";

class RendererTest : public test_support::EngineTest {};

// Loads the text once, then checks both the plain fields and the values worked out from them, such
// as the resolved material and the colour at a line point. That shows the loaded data also reaches
// the code that uses it.
TEST_F(RendererTest, SceneFileSetsEveryKindOfRenderField) {
  ASSERT_TRUE(LoadTextAsScene(kScene, "render_fields.json"));

  // The scene holds a single component of each type looked up this way, so finding by type is
  // unambiguous.
  Camera* cam = FindObjectOfType<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
  EXPECT_EQ(cam->cullingMask, 255);
  // The fourth number of the "rect" array lands in w.
  EXPECT_FLOAT_EQ(cam->rect.w, 0.5f);

  auto* coin = FindObjectOfType<MeshRenderer>();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetComponent<MeshFilter>()->mesh, PrimitiveType::Cylinder);
  EXPECT_EQ(coin->material.shader, MaterialShader::Unlit);
  EXPECT_FLOAT_EQ(coin->material.GetFloat("_Alpha"), 0.5f);
  // The emission was given as a plain named vector, [0, 0, 1, 1], and resolving the material picks
  // it up by that name.
  EXPECT_TRUE(coin->resolvedMaterial().emission == Color::blue);
  EXPECT_TRUE(coin->isTransparent());
  auto* anim = coin->GetComponent<Animator>();
  // Stops the test here if the list has another size, so states[0] below is in range.
  ASSERT_EQ(anim->states.size(), 1u);
  EXPECT_TRUE(anim->states[0].spin == Vector3(0, 90, 0));
  EXPECT_FLOAT_EQ(anim->speed, 2);

  auto* line = FindObjectOfType<LineRenderer>();
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_TRUE(line->loop);
  // Point 1 of 2 is the end of the gradient, at time 1. The file gives no alpha for this line's
  // colours, so the comparison also covers the value filled in for it.
  const Color end = line->ColorAt(1);
  EXPECT_TRUE(end == Color::blue) << end.r << " " << end.g << " " << end.b << " " << end.a;

  auto* ps = FindObjectOfType<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying());  // playOnAwake false took effect before it woke
  EXPECT_EQ(ps->shape, ParticleShape::Sphere);
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(RendererTest, UnknownPrimitiveNameIsAnError) {
  Scene* scene = SceneManager::CreateScene("bad");
  const std::vector<Problem> problems = content::ContentLoader::LoadSceneText(
      R"({"objects": [{"components": [{"type": "MeshFilter", "mesh": "Torus"}]}]})", "bad.json", *scene);
  // An unknown name comes back as a problem in the returned list. Exactly one is expected, and its
  // text must hold the path to the bad value: first object, first component, field "mesh".
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].ToString().find("/objects/0/components/0/mesh"), std::string::npos) << problems[0].ToString();
}

}  // namespace
}  // namespace engine
