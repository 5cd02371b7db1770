// Draws a real frame offscreen (EGL surfaceless, Mesa's software renderer) and checks the PNG.
// Skipped, not failed, on machines without any usable OpenGL.
#include "engine/ui/frame_drawer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/egl_context.h"
#include "engine/render/framebuffer.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

// Gives each test its own GL context and a 270 x 480 framebuffer to draw into. Setup goes context,
// target, device, then engine state, and teardown undoes it in a different order, so check both
// methods when adding a resource.
class FrameDrawerTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    std::string error;
    context = EglContext::Create(&error);
    // GTEST_SKIP returns from SetUp at once and the test body is not run, but googletest still
    // calls TearDown, which then runs with context and target both null.
    if (!context) GTEST_SKIP() << "no offscreen OpenGL here (" << error << "); pixel test skipped";
    target = std::make_unique<Framebuffer>();
    ASSERT_TRUE(target->Resize(kW, kH));
    // A surfaceless context has no default framebuffer to draw into, so this one is bound in its
    // place before the device is set up.
    target->Bind();
    ASSERT_TRUE(RenderDevice::Initialize(&error)) << error;
    test_support::EngineTest::SetUp();
    // Matches the screen size to the target, so that results of WorldToScreenPoint can be used
    // directly as pixel positions in the captured image.
    InputFeed::SetScreenSize(kW, kH);
  }
  void TearDown() override {
    test_support::EngineTest::TearDown();
    // The capture flag is static and would otherwise stay on for later tests in the same process.
    FrameDrawer::SetCaptureFrames(false);
    RenderDevice::Shutdown();
    target.reset();
    // The context goes last because GL objects can only be deleted while their context still
    // exists.
    context.reset();
  }
  static constexpr int kW = 270, kH = 480;
  // Declared before target: members are destroyed in reverse order, so the framebuffer would go
  // before the context even without the explicit resets.
  std::unique_ptr<EglContext> context;
  std::unique_ptr<Framebuffer> target;
};

struct Rgba {
  int r, g, b, a;
};

// Reads one pixel from tightly packed rows of 4-byte pixels, top row first. With w = 270, pixel
// (3, 2) starts at byte (2 * 270 + 3) * 4 = 2172. There is no bounds check, so x and yFromTop must
// lie inside the image.
Rgba PixelAt(const unsigned char* png, int w, int x, int yFromTop) {
  const unsigned char* p = png + (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST_F(FrameDrawerTest, RedCubeLineAndLabelShowInTheScreenshot) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color(0, 0, 0.4f);

  GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
  cube->transform()->SetPosition({0, -1, 0});
  cube->transform()->SetLocalScale({2, 2, 2});
  cube->GetComponent<MeshRenderer>()->material.color = Color::red;
  // Unlit keeps the cube's colour independent of any light, so the red, green and blue limits
  // below can be strict.
  cube->GetComponent<MeshRenderer>()->material.shader = MaterialShader::Unlit;

  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  // The line is level at y = 3 and 0.4 thick, so its middle (0, 3, 0), which is sampled below,
  // lies well inside it.
  line->SetPositions({{-3, 3, 0}, {3, 3, 0}});
  line->startWidth = line->endWidth = 0.4f;
  line->colorGradient = Gradient::FromTo(Color::green, Color::green);

  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Label");
  label->transform()->SetParent(canvasObj->transform());
  auto* rt = label->AddComponent<RectTransform>();
  // The anchors span the bottom edge, and with pivot y = 0 and a height of 60 the label fills
  // canvas y 0 to 60. That is image rows 420 to 479, the band scanned for white pixels.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0};
  rt->pivot = {0.5f, 0};
  rt->sizeDelta = {0, 60};
  auto* text = label->AddComponent<Text>();
  text->text = "SCORE 200";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color::white;

  // Capturing has to be on before the frame is drawn, since WriteLastFrame works from the frame
  // that DrawFrame kept.
  FrameDrawer::SetCaptureFrames(true);
  FrameDrawer::DrawFrame();
  const std::string path = (std::filesystem::temp_directory_path() / "cannon_frame_drawer_test.png").string();
  std::string error;
  ASSERT_TRUE(FrameDrawer::WriteLastFrame(path, &error)) << error;

  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image return four channels whatever the file holds, which PixelAt
  // relies on; n receives the file's own channel count.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  const Vector3 centre = cam->WorldToScreenPoint({0, -1, 0});
  // Screen y counts up from the bottom while PNG rows count down from the top, hence the flip:
  // screen y 100 is row 479 - 100 = 379.
  const Rgba c = PixelAt(png, w, static_cast<int>(centre.x), kH - 1 - static_cast<int>(centre.y));
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.g, 40);
  EXPECT_LT(c.b, 40);
  const Vector3 onLine = cam->WorldToScreenPoint({0, 3, 0});
  const Rgba l = PixelAt(png, w, static_cast<int>(onLine.x), kH - 1 - static_cast<int>(onLine.y));
  EXPECT_GT(l.g, 200);
  EXPECT_LT(l.r, 40);
  // The label's band (bottom 60 pixels) holds white glyph pixels over the background.
  int white = 0, distinct = 0;
  // The top-left pixel stands for the background in the count of distinct pixels, so the scene
  // must leave that corner empty. The check on corner.b confirms it.
  const Rgba corner = PixelAt(png, w, 0, 0);
  for (int y = kH - 60; y < kH; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba p = PixelAt(png, w, x, y);
      // All three channels must be bright, which rules out the blue background as well as dim,
      // partly covered glyph edges.
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  }
  // Samples every seventh pixel both ways, 69 rows by 39 columns or 2691 samples, of which more
  // than 50 must differ from the background.
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < w; x += 7) {
      const Rgba p = PixelAt(png, w, x, y);
      if (p.r != corner.r || p.g != corner.g || p.b != corner.b) ++distinct;
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(distinct, 50);  // not a blank frame
  EXPECT_EQ(corner.b, 102);  // the camera's clear colour (0.4 * 255)
  stbi_image_free(png);
  std::filesystem::remove(path);
}

TEST_F(FrameDrawerTest, HiddenRendererAndFadedRendererAreNotDrawnOpaque) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color::black;
  GameObject* hidden = CreatePrimitive(PrimitiveType::Cube);
  hidden->transform()->SetPosition({-2, 0, 0});
  hidden->GetComponent<MeshRenderer>()->material.shader = MaterialShader::Unlit;
  hidden->GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject* faded = CreatePrimitive(PrimitiveType::Cube);
  faded->transform()->SetPosition({2, 0, 0});
  auto* fr = faded->GetComponent<MeshRenderer>();
  fr->material.shader = MaterialShader::Unlit;
  MaterialOverrides block;
  // The alpha is set through the renderer's override block while its material stays as created, so
  // this also checks that overrides reach the drawing.
  block.SetFloat("_Alpha", 0.5f);
  fr->SetPropertyBlock(block);

  FrameDrawer::SetCaptureFrames(true);
  FrameDrawer::DrawFrame();
  const FrameImage& img = FrameDrawer::LastFrame();
  const Vector3 a = cam->WorldToScreenPoint({-2, 0, 0});
  const Vector3 b = cam->WorldToScreenPoint({2, 0, 0});
  // At takes a row counted from the top, so y is flipped here too. Pixels are packed with red in
  // the highest byte and alpha in the lowest: >> 8 leaves the three colour channels and >> 24
  // leaves red alone.
  const std::uint32_t pa = img.At(static_cast<int>(a.x), kH - 1 - static_cast<int>(a.y));
  const std::uint32_t pb = img.At(static_cast<int>(b.x), kH - 1 - static_cast<int>(b.y));
  EXPECT_EQ(pa >> 8, 0u);  // background black: the disabled renderer drew nothing
  const int red = static_cast<int>(pb >> 24);
  EXPECT_NEAR(red, 128, 3);  // white at half alpha over black
}

TEST_F(FrameDrawerTest, SceneLightShadesLitFacesAndAmbientFillsTheRest) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color::black;
  CreatePrimitive(PrimitiveType::Cube)->transform()->SetLocalScale({3, 3, 3});
  Light* light = GameObject::Create("Sun")->AddComponent<Light>();
  light->intensity = 0.5f;
  light->ambientColor = Color(0.25f, 0.25f, 0.25f);
  FrameDrawer::SetCaptureFrames(true);
  // Draws a new frame on each call, so a light turned just before the call shows in the result.
  // The camera looks straight at the cube, which therefore covers the centre pixel.
  auto centreRed = [&] {
    FrameDrawer::DrawFrame();
    return static_cast<int>(FrameDrawer::LastFrame().At(kW / 2, kH / 2) >> 24);
  };
  light->transform()->SetRotation(Quaternion::identity);  // shines along +z onto the face we see
  EXPECT_NEAR(centreRed(), 191, 3);                       // (0.25 + 0.5) * 255
  // The visible face now points away from the light. Its negative cosine has to count as zero; if
  // it were subtracted from the ambient part, the face would come out black instead of 64.
  light->transform()->SetRotation(Quaternion::Euler(0, 180, 0));  // from behind the cube
  EXPECT_NEAR(centreRed(), 64, 3);                                // ambient only
}

// An empty component that serves only as the owner that Gui::AddDrawer asks for.
class Marker : public Component {};

// World, then canvas, then overlay: each later layer covers the one before where they overlap.
TEST_F(FrameDrawerTest, CanvasCoversTheWorldAndTheOverlayCoversTheCanvas) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>()->backgroundColor = Color::blue;
  GameObject* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel");
  panel->transform()->SetParent(canvasObj->transform());
  auto* rt = panel->AddComponent<RectTransform>();
  // Anchors from 0 to 0.5 in x with no extra size cover the left half, x 0 to 135. The samples at
  // x = 60 and x = 200 below fall on either side of that edge.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0.5f, 1};
  rt->sizeDelta = {0, 0};
  panel->AddComponent<Image>()->color = Color::red;
  auto* owner = GameObject::Create("Overlay")->AddComponent<Marker>();
  Gui::Reset();
  // Gui rectangles start at the top left, unlike canvas ones, so the box overlaps the panel's
  // upper corner, where (5, 5) is sampled.
  Gui::AddDrawer(*owner, [] { Gui::Box(Rect(0, 0, 20, 20), Color::green); });  // top-left corner

  FrameDrawer::SetCaptureFrames(true);
  FrameDrawer::DrawFrame();
  // Drawers are held in static state, so this one is dropped before the next test.
  Gui::Reset();
  const FrameImage& img = FrameDrawer::LastFrame();
  EXPECT_EQ(img.At(5, 5), 0x00ff00ffu);           // overlay over the panel
  EXPECT_EQ(img.At(60, 240), 0xff0000ffu);        // panel over the world
  EXPECT_EQ(img.At(200, 240), 0x0000ffffu);       // the camera's clear colour elsewhere
}

}  // namespace
}  // namespace engine
