#include "engine/render/graphics.h"

#include <algorithm>
#include <cmath>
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
int g_culled = 0;

// The six planes of a camera's view volume from its world-to-clip matrix (OpenGL's -w..w clip
// space), each as (normal, offset) with the inside where dot(normal, p) + offset >= 0.
struct Frustum {
  Vector4 planes[6];
  float margins[6];  // per plane: how far outside it a box may reach and still count as touching
  explicit Frustum(const Matrix4x4& viewProj) {
    const Vector4 r0 = viewProj.GetRow(0), r1 = viewProj.GetRow(1), r2 = viewProj.GetRow(2), r3 = viewProj.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
      const Vector4& p = planes[i];
      margins[i] = 1e-3f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + std::fabs(p.w));
    }
  }
  // False only when the box lies wholly outside one plane (with a small margin, so rounding never
  // drops a box that touches the view).
  bool MayShow(const Bounds& box) const {
    const Vector3 lo = box.min(), hi = box.max();
    for (int i = 0; i < 6; ++i) {
      const Vector4& p = planes[i];
      const Vector3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < -margins[i]) return false;
    }
    return true;
  }
};

// Opaque meshes of one render queue gathered into one instanced draw per mesh and handedness, in
// the order each draw first appears; anything else opaque ends the gathering (it is drawn where it
// stood, after what was gathered before it).
class InstanceRuns {
 public:
  void Add(PrimitiveType type, bool mirrored, const MeshInstance& instance) {
    for (Run& r : runs_)
      if (r.type == type && r.mirrored == mirrored) {
        r.instances.push_back(instance);
        return;
      }
    runs_.push_back({type, mirrored, {instance}});
  }
  void Flush(RenderDevice& device, const Matrix4x4& viewProj) {
    for (Run& r : runs_) device.DrawMeshInstances(r.type, r.instances.data(), static_cast<int>(r.instances.size()), viewProj, r.mirrored);
    runs_.clear();
  }

 private:
  struct Run {
    PrimitiveType type;
    bool mirrored;
    std::vector<MeshInstance> instances;
  };
  std::vector<Run> runs_;
};

}  // namespace

int Graphics::lastDrawnRenderers() { return g_drawn; }
int Graphics::lastCulledRenderers() { return g_culled; }

int Graphics::DrawCameras() {
  g_drawn = 0;
  g_culled = 0;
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
    MeshRenderer* mesh;  // set for meshes, which opaque draws gather into instanced draws
  };
  const Frustum frustum(viewProj);
  std::vector<Item> opaque, blended;
  for (Renderer* r : FindObjectsByType<Renderer>()) {
    if (!r->enabled()) continue;
    if ((camera.cullingMask & (1 << r->gameObject()->layer())) == 0) continue;
    // Meshes know their world box: one wholly outside the view is not drawn. (Line strips and
    // particles report only a point, so they are always drawn.)
    auto* mesh = r->drawGroup() == 0 ? dynamic_cast<MeshRenderer*>(r) : nullptr;
    const Bounds box = r->bounds();
    if (mesh != nullptr && !frustum.MayShow(box)) {
      ++g_culled;
      continue;
    }
    const Item item{r, (box.center - eye).sqrMagnitude(), r->material.renderQueue, r->drawGroup(), mesh};
    (r->isTransparent() ? blended : opaque).push_back(item);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.queue < b.queue; });
  // Blended: transparent meshes, then line strips, then particles; each by queue, far to near.
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
  });
  InstanceRuns runs;
  MeshInstance instance;
  for (std::size_t k = 0; k < opaque.size(); ++k) {
    const Item& i = opaque[k];
    if (k > 0 && i.queue != opaque[k - 1].queue) runs.Flush(*device, viewProj);
    PrimitiveType type;
    bool mirrored = false;
    if (i.mesh != nullptr) {
      if (i.mesh->Instance(instance, type, mirrored)) runs.Add(type, mirrored, instance);
      continue;
    }
    runs.Flush(*device, viewProj);
    i.renderer->Draw(*device, camera, viewProj);
  }
  runs.Flush(*device, viewProj);
  for (const Item& i : blended) i.renderer->Draw(*device, camera, viewProj);
  g_drawn += static_cast<int>(opaque.size() + blended.size());
}

}  // namespace engine
