/*
 * Works out which canvases are roots, what screen area and scale they have, and in which order
 * canvases and their graphics are drawn. Area, scale and camera use are read from the root, so a
 * nested canvas's own settings for these have no effect. DrawCanvases walks the roots and their
 * graphics from back to front; the event system walks the same two lists backwards, so a change of
 * order here also changes what gets clicked.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine {

ENGINE_REGISTER_ENUM(RenderMode)
    .Value("Overlay", RenderMode::Overlay)
    .Value("CameraViewport",  RenderMode::CameraViewport);

ENGINE_REGISTER(Canvas, Component)
    .Field("renderMode",          &Canvas::renderMode)          // Overlay | CameraViewport
    .Field("worldCamera",         &Canvas::worldCamera)         // camera for CameraViewport
    .Field("planeDistance",       &Canvas::planeDistance)       // world units, 100
    .Field("sortingOrder",        &Canvas::sortingOrder)        // higher is on top, 0
    .Field("referenceResolution", &Canvas::referenceResolution) // pixels; (0, 0) = no scaling
    .Field("scaleByHeight",  &Canvas::scaleByHeight)  // 0 width .. 1 height
    .Field("scaleFactor",         &Canvas::scaleFactorValue);   // pixels per unit without reference, 1

bool Canvas::isRootCanvas() const {
  for (const GameObject* o = gameObject()->parentObject(); o; o = o->parentObject()) {
    // Disabled canvases are looked through: a canvas whose only ancestor canvas is disabled counts
    // as a root.
    for (const Canvas* c : o->GetComponents<Canvas>())
      if (c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (const GameObject* o = gameObject()->parentObject(); o; o = o->parentObject()) {
    // The climb does not stop at the first match, so the outermost enabled canvas wins.
    for (Canvas* c : o->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  }
  return root;
}

bool Canvas::usesCamera() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::CameraViewport && root->worldCamera.get() != nullptr;
}

Rect Canvas::pixelArea() const {
  const Canvas* root = rootCanvas();
  if (root->usesCamera()) {
    const Vector4 r = root->worldCamera->pixelRect();
    return Rect(r.x, r.y, r.z, r.w);
  }
  return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->referenceResolution.x > 0 && root->referenceResolution.y > 0) {
    const Rect area = pixelArea();
    // The logarithm of zero is not finite, so an empty area falls back to a scale of 1.
    if (area.width <= 0 || area.height <= 0) return 1.0f;
    // Blending logarithms lets opposite ratios cancel: a width ratio of 2 and a height ratio of
    // 0.5 give 1 and -1, which at scaleByHeight 0.5 blend to 0, a scale of 1. A plain average
    // would give 1.25.
    const float logW = std::log2(area.width / root->referenceResolution.x);
    const float logH = std::log2(area.height / root->referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(root->scaleByHeight)));
  }
  return root->scaleFactorValue > 0 ? root->scaleFactorValue : 1.0f;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* c : FindObjectsByType<Canvas>())
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  // Camera canvases come first whatever their sortingOrder: one at 10 still lies under an overlay
  // at 0. The stable sort leaves ties in the order they were found.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->usesCamera() != b->usesCamera()) return a->usesCamera();
    return a->sortingOrder < b->sortingOrder;
  });
  return roots;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  gameObject()->VisitTree(false, [&](GameObject& o) {
    // Nested canvases get no special treatment: their graphics take their place in the tree walk,
    // and their sortingOrder is not consulted.
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->isDrawn()) out.push_back(g);
    return true;
  });
  return out;
}

void DrawCanvases() {
  RenderDevice* device = RenderDevice::Get();
  if (!device) return;
  const std::vector<Canvas*> roots = Canvas::RootCanvasesInDrawOrder();
  if (roots.empty()) return;
  ui_draw::BeginScreenPass(*device);
  for (Canvas* canvas : roots) {
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      RectTransform::Placement p;
      Rect local;
      g->rectTransform()->Resolve(p, local);
      g->DrawUi(*device, g->rectTransform()->screenRect(), p.scale);
    }
  }
  // Flushes the triangles still queued; without it the last ones added would stay in the batch.
  device->EndBatch();
}

}  // namespace engine
