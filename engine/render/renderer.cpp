/*
 * Turns mesh components into draws. A MeshRenderer derives a pose from its transform and
 * MeshFilter, and its bounds, single draws and instanced draws all read that one cached pose. The
 * material is resolved afresh for each draw, so colour changes need no cache invalidation.
 * CreatePrimitive assembles ready-made objects and passes them to a process-wide hook.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <iterator>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"

namespace engine {

ENGINE_REGISTER_ENUM(PrimitiveType)
    .Value("Sphere",   PrimitiveType::Sphere)
    .Value("Capsule",  PrimitiveType::Capsule)
    .Value("Cylinder", PrimitiveType::Cylinder)
    .Value("Cube",     PrimitiveType::Cube)
    .Value("Plane",    PrimitiveType::Plane)
    .Value("Quad",     PrimitiveType::Quad);

ENGINE_REGISTER(Renderer, Component)
    .Field("material", &Renderer::material);  // inline material: colour, shader, named properties

ENGINE_REGISTER(MeshFilter, Component)
    .Field("mesh", &MeshFilter::mesh);        // Sphere | Capsule | Cylinder | Cube (default) | Plane | Quad

ENGINE_REGISTER(MeshRenderer, Renderer);

namespace {

// Takes all eight corners, since a rotation can make any of them the extreme one. The box starts
// as a point at the first corner, so the origin is not enclosed by accident.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  const Vector3 lo = local.min(), hi = local.max();
  Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero);
  // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z.
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
  return out;
}

}  // namespace

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero); }

const MeshRenderer::Pose* MeshRenderer::CurrentPose() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) return nullptr;
  const Transform* t = transform();
  // The mesh is part of the key because the box depends on it as well as on the matrix.
  if (pose_.version != t->version() || pose_.mesh != filter->mesh) {
    pose_.version = t->version();
    pose_.mesh = filter->mesh;
    pose_.model = t->localToWorldMatrix();
    NormalMatrix3(pose_.model, pose_.normal);
    pose_.bounds = TransformBounds(filter->sharedMesh().bounds, pose_.model);
    // Scale (-1, 1, 1) gives a negative determinant, while (-1, -1, 1) is a half turn and gives a
    // positive one.
    pose_.mirrored = pose_.model.determinant() < 0;
  }
  return &pose_;
}

Bounds MeshRenderer::bounds() const {
  const Pose* pose = CurrentPose();
  return pose != nullptr ? pose->bounds : Renderer::bounds();
}

void MeshRenderer::Draw(RenderDevice& device, const Camera&, const Matrix4x4& viewProj) {
  const Pose* pose = CurrentPose();
  if (pose == nullptr) return;
  const ResolvedMaterial m = resolvedMaterial();
  // Either factor at 0 hides the mesh. Instance applies the same test, so both paths skip the same
  // objects.
  if (m.color.a * m.alpha <= 0.0f) return;
  MeshShading shading;
  shading.color = m.color;
  shading.alpha = m.alpha;
  shading.emission = m.emission;
  shading.lit = m.lit;
  device.DrawMesh(pose->mesh, pose->model, pose->normal, viewProj, shading, m.transparent);
}

// The outputs are written only after both early returns, so false leaves them untouched.
// m.transparent is not looked at: the caller must keep blended meshes out of instanced draws,
// which are opaque.
bool MeshRenderer::Instance(MeshInstance& out, PrimitiveType& type, bool& mirrored) const {
  const Pose* pose = CurrentPose();
  if (pose == nullptr) return false;
  const ResolvedMaterial m = resolvedMaterial();
  if (m.color.a * m.alpha <= 0.0f) return false;
  std::copy(std::begin(pose->model.m), std::end(pose->model.m), out.model);
  std::copy(std::begin(pose->normal), std::end(pose->normal), out.normal);
  out.color[0] = m.color.r, out.color[1] = m.color.g, out.color[2] = m.color.b, out.color[3] = m.color.a;
  out.emission[0] = m.emission.r, out.emission[1] = m.emission.g, out.emission[2] = m.emission.b;
  out.alpha = m.alpha;
  out.lit = m.lit ? 1.0f : 0.0f;
  type = pose->mesh;
  mirrored = pose->mirrored;
  return true;
}

namespace {
std::function<void(GameObject&, PrimitiveType)>& PrimitiveHook() {
  static std::function<void(GameObject&, PrimitiveType)> hook;
  return hook;
}
}  // namespace

void SetCreatePrimitiveHook(std::function<void(GameObject&, PrimitiveType)> hook) { PrimitiveHook() = std::move(hook); }

std::function<void(GameObject&, PrimitiveType)> CreatePrimitiveHook() { return PrimitiveHook(); }

GameObject* CreatePrimitive(PrimitiveType type, Scene* scene) {
  GameObject* obj = GameObject::Create(std::string(PrimitiveTypeName(type)), scene);
  obj->AddComponent<MeshFilter>()->mesh = type;
  obj->AddComponent<MeshRenderer>();
  // Runs last so the hook finds both components and the chosen mesh in place. Calling an empty
  // std::function would throw, hence the test.
  if (PrimitiveHook()) PrimitiveHook()(*obj, type);
  return obj;
}

}  // namespace engine
