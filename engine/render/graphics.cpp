/*
 * Runs the world pass of a frame. DrawCameras first copies the active light, or the defaults, into
 * the shared render device, because the renderers draw with that state, and then hands the cameras
 * one by one to DrawCamera. DrawCamera opens the viewport, splits the renderers that pass its
 * filters into an opaque and a blended list, sorts both and calls Draw on them. Its totals add up
 * in one counter, so a renderer seen by two cameras counts twice.
 */
#include "engine/render/graphics.h"

#include <algorithm>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

int g_drawn = 0;

}  // namespace

int Graphics::lastDrawnRenderers() { return g_drawn; }

int Graphics::DrawCameras() {
  // Reset before the device check, so that a call without a device reports 0 and not the previous
  // frame's count.
  g_drawn = 0;
  RenderDevice* device = RenderDevice::Get();
  if (!device) return 0;
  static const RenderLighting defaults;
  if (const Light* light = Light::active()) {
    device->lighting.direction = light->transform()->forward();
    device->lighting.color = light->color * light->intensity;
    device->lighting.ambient = light->ambientColor;
  } else {
    device->lighting = defaults;
  }
  const std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty()) {
    device->BeginViewport(Vector4(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
                          Color::black, true, true);
    return 0;
  }
  for (Camera* cam : cameras) DrawCamera(*cam);
  return static_cast<int>(cameras.size());
}

void Graphics::DrawCamera(Camera& camera) {
  RenderDevice* device = RenderDevice::Get();
  if (!device) return;
  device->BeginViewport(camera.pixelRect(), camera.backgroundColor,
                        camera.clearFlags == CameraClearFlags::SolidColor,
                        camera.clearFlags != CameraClearFlags::Nothing);
  const Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Vector3 eye = camera.transform()->position();

  struct Item {
    Renderer* renderer;
    float distance;
    int queue;
    int group;
  };
  std::vector<Item> opaque, blended;
  for (Renderer* r : FindObjectsByType<Renderer>()) {
    if (!r->enabled()) continue;
    // The layer is a bit position in the mask: layer 5 is drawn only if the mask contains 32.
    if ((camera.cullingMask & (1 << r->gameObject()->layer())) == 0) continue;
    // The squared distance sorts like the distance without a square root: 3 and 5 units become 9
    // and 25, and 25 is drawn first.
    const Item item{r, (r->bounds().center - eye).sqrMagnitude(), r->material.renderQueue, r->drawGroup()};
    (r->isTransparent() ? blended : opaque).push_back(item);
  }
  // A stable sort keeps renderers of equal queue in the order they were found.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.queue < b.queue; });
  // Blended: transparent meshes, then line strips, then particles; each by queue, far to near.
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
  });
  for (const Item& i : opaque) i.renderer->Draw(*device, camera, viewProj);
  for (const Item& i : blended) i.renderer->Draw(*device, camera, viewProj);
  g_drawn += static_cast<int>(opaque.size() + blended.size());
}

}  // namespace engine
