// Drawing cost of one frame on software OpenGL (EGL surfaceless, Mesa llvmpipe), 540 x 960:
// 200 lit primitives, a 100-point line strip and 20 text labels on a canvas, plus the variant
// without UI. Reported as frames per second (the "fps" counter) and time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/egl_context.h"
#include "engine/render/framebuffer.h"
#include "engine/render/gl.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/frame_drawer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Times whole frames drawn offscreen. Frame opens a Gl, has BuildScene fill the engine's global
// scene, draws one warm-up frame, then times DrawFrame until benchmark has enough iterations. Gl
// sets up in a fixed order, context, then bound framebuffer, then render device, and stops at the
// first step that fails.
struct Gl {
  std::unique_ptr<EglContext> context;
  std::unique_ptr<Framebuffer> target;
  std::string error;
  bool Open(int w, int h) {
    context = EglContext::Create(&error);
    if (!context) return false;
    target = std::make_unique<Framebuffer>();
    if (!target->Resize(w, h)) return false;
    target->Bind();
    InputFeed::SetScreenSize(w, h);
    return RenderDevice::Initialize(&error);
  }
  // The body runs before the members are destroyed, so the device and the framebuffer are released
  // while the context still exists.
  ~Gl() {
    RenderDevice::Shutdown();
    target.reset();
  }
};

void BuildScene(bool withUi) {
  Engine::Reset();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 5, -25});
  cam->AddComponent<Camera>();
  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                 PrimitiveType::Capsule};
  for (int i = 0; i < 200; ++i) {
    // Cycling through the four kinds gives 50 of each.
    GameObject* o = CreatePrimitive(kinds[i % 4]);
    // A grid of 20 columns and 10 rows with staggered depth: i = 47 lands at x = -3, y = 2, z = 5.
    o->transform()->SetPosition({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20), static_cast<float>(i % 7)});
    o->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    // Each object gets its own colour. Up to i = 199 the channels stay within 0 to 1 (red 0.996,
    // blue 0.203); a larger count would push red past 1.
    o->GetComponent<MeshRenderer>()->material.color = Color(0.2f + 0.004f * i, 0.5f, 0.8f - 0.003f * i);
  }
  auto* line = GameObject::Create("Trajectory")->AddComponent<LineRenderer>();
  for (int i = 0; i < 100; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    // A ballistic arc: it peaks near y = 9.8 at t = 0.6 and has dropped to about -82 by the last
    // point, t = 4.95.
    line->positions.push_back({t * 4 - 10, 8 + t * 6 - 4.9f * t * t, -2});
  }
  line->colorGradient = Gradient::FromTo(Color::white, Color(1, 1, 1, 0));
  if (!withUi) return;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < 20; ++i) {
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(canvas->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vector2(0.5f, 1);
    // Offsets run down from the top-centre anchor, -30 to -885; the step of 45 leaves 5 units
    // between labels 40 high.
    rt->anchoredPosition = Vector2(0, -30.0f - 45.0f * static_cast<float>(i));
    rt->sizeDelta = Vector2(500, 40);
    auto* text = label->AddComponent<Text>();
    text->text = "LEVEL " + std::to_string(i + 1) + "  1250 coins";
    text->fontSize = 32;
    text->alignment = TextAnchor::MiddleCenter;
  }
}

void Frame(benchmark::State& state, bool withUi) {
  Gl gl;
  if (!gl.Open(540, 960)) {
    state.SkipWithError(("no offscreen OpenGL: " + gl.error).c_str());
    return;
  }
  BuildScene(withUi);
  FrameDrawer::DrawFrame();  // bakes the glyph atlas outside the measurement
  // Waits for the warm-up frame, so that none of its work falls into the first timed iteration.
  glFinish();
  for (auto _ : state) {
    FrameDrawer::DrawFrame();
    // GL calls may return before the drawing is done; without this wait the loop would time little
    // more than command submission.
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Clears the scene while gl, destroyed on return, still holds the context.
  Engine::Reset();
}

void BM_Frame200PrimitivesLine20Labels(benchmark::State& state) { Frame(state, true); }
void BM_Frame200PrimitivesLineNoUi(benchmark::State& state) { Frame(state, false); }

// Wall time, because llvmpipe rasterizes on worker threads that the main thread's CPU time leaves
// out.
BENCHMARK(BM_Frame200PrimitivesLine20Labels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200PrimitivesLineNoUi)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
