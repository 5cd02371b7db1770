// Numbers of a scene of the build list that pass every field's own rule but make no playable level,
// checked by `cannon --validate`: lava of an absurd size, and a cannon placed inside lava (the
// projectile it holds would touch the lava at once). Each is one problem at the entry at fault.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/scene_checks.h"
#include "project/level/level_vocabulary.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::content::SceneIssue;
using engine::content::SceneObject;
using engine::content::SceneView;

// Lava is scaled per level (2 to 18 units across in the shipped levels); past this it is no pool a
// player can see or fly over, and a scale of 0 makes a box of nothing.
constexpr float kMaxLavaScale = 100.0f;

// `world` in the local space of `o` (the inverse of SceneObject::WorldPoint).
Vector3 LocalPoint(const SceneObject& o, Vector3 world) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* p = &o; p != nullptr; p = p->parent) chain.push_back(p);
  Vector3 v = world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject& p = **it;
    v = Quaternion::Inverse(p.rotation) * (v - p.position);
    v = Vector3(p.scale.x != 0 ? v.x / p.scale.x : INFINITY, p.scale.y != 0 ? v.y / p.scale.y : INFINITY,
                p.scale.z != 0 ? v.z / p.scale.z : INFINITY);
  }
  return v;
}

bool InsideBox(const SceneObject& box, Vector3 world) {
  const auto* collider = box.Get("BoxCollider");
  if (collider == nullptr) return false;
  const Vector3 local = LocalPoint(box, world) - collider->GetVector3("center", Vector3::zero);
  const Vector3 size = collider->GetVector3("size", Vector3(1, 1, 1));
  return std::fabs(local.x) <= std::fabs(size.x) / 2 && std::fabs(local.y) <= std::fabs(size.y) / 2 &&
         std::fabs(local.z) <= std::fabs(size.z) / 2;
}

std::vector<SceneIssue> LevelNumbers(const SceneView& scene) {
  std::vector<SceneIssue> issues;
  std::vector<const SceneObject*> lava, cannons;
  scene.ForEach([&](const SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (level_vocabulary::Is(o.tag, LevelKind::Lava)) lava.push_back(&o);
    if (o.Get("CanonController") != nullptr) cannons.push_back(&o);
  });
  for (const SceneObject* l : lava) {
    const Vector3 s = l->LossyScale();
    for (float axis : {s.x, s.y, s.z}) {
      if (std::fabs(axis) > 0 && std::fabs(axis) <= kMaxLavaScale) continue;
      issues.push_back({l->path, fmt::format("lava \"{}\" is scaled ({:g}, {:g}, {:g}); use sizes of more than 0 "
                                             "and at most {:g} on each axis",
                                             l->name, s.x, s.y, s.z, kMaxLavaScale)});
      break;
    }
  }
  for (const SceneObject* c : cannons) {
    const Vector3 at = c->WorldPoint(Vector3::zero);
    for (const SceneObject* l : lava) {
      if (!InsideBox(*l, at)) continue;
      issues.push_back({c->path, fmt::format("cannon \"{}\" at ({:.2f}, {:.2f}, {:.2f}) is inside lava \"{}\": the "
                                             "projectile it holds would touch the lava at once",
                                             c->name, at.x, at.y, at.z, l->name)});
      break;
    }
  }
  return issues;
}

}  // namespace

ENGINE_SCENE_CHECK(LevelNumbers, LevelNumbers);
