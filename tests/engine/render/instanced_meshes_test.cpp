// Opaque meshes drawn as instanced draws: the same pixels as drawing each mesh on its own, and
// meshes outside the camera's view left out.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/offscreen_platform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/ui/frame_drawer.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

// Draws its object's mesh on its own through RenderDevice::DrawMesh, as every mesh was drawn
// before instancing: the reference the instanced frame must equal.
class OneByOneMesh : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Cube;
  void Draw(RenderDevice& device, const Camera&, const Matrix4x4& viewProj) override {
    const ResolvedMaterial m = resolvedMaterial();
    MeshShading shading;
    shading.color = m.color;
    shading.alpha = m.alpha;
    shading.emission = m.emission;
    shading.lit = m.lit;
    device.DrawMesh(mesh, transform()->localToWorldMatrix(), viewProj, shading, false);
  }
};

struct Piece {
  PrimitiveType mesh;
  Vector3 position, rotation, scale;
  Color color;
  bool lit;
  Color emission;
};

// Overlapping pieces of every mesh, lit and flat, with emission, one mirrored by a negative scale.
const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = {
      {PrimitiveType::Cube, {-1.5f, 0, 6}, {20, 30, 0}, {1.5f, 1, 1}, Color(0.8f, 0.3f, 0.2f), true, Color::black},
      {PrimitiveType::Sphere, {0.5f, 0.5f, 5}, {0, 0, 0}, {1.6f, 1.6f, 1.6f}, Color(0.2f, 0.6f, 0.9f), true,
       Color(0.1f, 0.1f, 0)},
      {PrimitiveType::Cylinder, {1.8f, -0.8f, 7}, {0, 0, 40}, {0.8f, 1, 0.8f}, Color(0.9f, 0.9f, 0.2f), false,
       Color::black},
      {PrimitiveType::Cube, {-0.5f, -1.2f, 5.5f}, {0, 45, 10}, {-1.2f, 0.6f, 1}, Color(0.3f, 0.8f, 0.3f), true,
       Color::black},
      {PrimitiveType::Capsule, {1, 1.5f, 8}, {0, 0, 90}, {0.7f, 0.7f, 0.7f}, Color(0.6f, 0.3f, 0.8f), true,
       Color::black},
      {PrimitiveType::Cube, {0, 0, 9}, {0, 0, 0}, {8, 6, 0.2f}, Color(0.5f, 0.5f, 0.5f), true, Color::black},
  };
  return pieces;
}

class InstancedMeshes : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    std::string error;
    platform = OffscreenPlatform::Create(96, 72, &error);
    if (!platform) GTEST_SKIP() << "no offscreen OpenGL here (" << error << ")";
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0.1f, 0.1f, 0.15f);
    Engine::SetPlatform(platform.get());
  }
  void TearDown() override {
    Engine::SetPlatform(nullptr);
    FrameDrawer::SetCaptureFrames(false);
    platform.reset();
    test_support::EngineTest::TearDown();
  }
  GameObject* Place(const Piece& p) {
    GameObject* o = GameObject::Create("Piece");
    o->transform()->SetPosition(p.position);
    o->transform()->SetRotation(Quaternion::Euler(p.rotation.x, p.rotation.y, p.rotation.z));
    o->transform()->SetLocalScale(p.scale);
    return o;
  }
  static void Shade(Renderer& r, const Piece& p) {
    r.material.color = p.color;
    r.material.shader = p.lit ? MaterialShader::Lit : MaterialShader::Unlit;
    r.material.SetColor("_EmissionColor", p.emission);
  }
  std::vector<std::uint32_t> Frame() {
    FrameDrawer::SetCaptureFrames(true);
    Engine::RunFrame();
    const FrameImage& f = FrameDrawer::LastFrame();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) out.push_back(f.At(x, y));
    return out;
  }
  std::unique_ptr<OffscreenPlatform> platform;
};

TEST_F(InstancedMeshes, DrawTheSamePixelsAsEachMeshDrawnOnItsOwn) {
  std::vector<GameObject*> objects;
  for (const Piece& p : Pieces()) {
    GameObject* o = Place(p);
    o->AddComponent<MeshFilter>()->mesh = p.mesh;
    Shade(*o->AddComponent<MeshRenderer>(), p);
    objects.push_back(o);
  }
  const std::vector<std::uint32_t> instanced = Frame();
  ASSERT_NE(RenderDevice::Get(), nullptr);
  for (GameObject* o : objects) Destroy(o);
  Engine::RunFrames(1);
  for (const Piece& p : Pieces()) {
    GameObject* o = Place(p);
    auto* r = o->AddComponent<OneByOneMesh>();
    r->mesh = p.mesh;
    Shade(*r, p);
  }
  const std::vector<std::uint32_t> oneByOne = Frame();
  ASSERT_EQ(instanced.size(), oneByOne.size());
  int differing = 0;
  for (std::size_t i = 0; i < instanced.size(); ++i) differing += instanced[i] != oneByOne[i] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "of " << instanced.size() << " pixels";
  // Not a blank frame: the pieces (six shaded colours, lit faces in many shades) are there.
  std::set<std::uint32_t> colours(instanced.begin(), instanced.end());
  EXPECT_GT(colours.size(), 20u);
}

TEST_F(InstancedMeshes, AMeshWhollyOutsideTheViewIsLeftOutAndOneAcrossItsEdgeIsDrawn) {
  auto cube = [](Vector3 at) {
    GameObject* o = GameObject::Create("Cube");
    o->transform()->SetPosition(at);
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    return o;
  };
  cube({0, 0, 5});    // in the middle
  cube({40, 0, 5});   // far to the right
  cube({0, 0, -5});   // behind the camera
  GameObject* moving = cube({0, 60, 5});  // above, then moved into view
  Frame();
  EXPECT_EQ(Graphics::lastCulledRenderers(), 3);
  EXPECT_EQ(Graphics::lastDrawnRenderers(), 1);
  // The camera's half-width at z = 5 is about 3.85 units (60 degrees high, 4:3): this cube
  // crosses the right edge.
  moving->transform()->SetPosition({4.2f, 0, 5});
  Frame();
  EXPECT_EQ(Graphics::lastCulledRenderers(), 2) << "a moved mesh is judged at its new place";
  EXPECT_EQ(Graphics::lastDrawnRenderers(), 2);
}

}  // namespace
}  // namespace engine
