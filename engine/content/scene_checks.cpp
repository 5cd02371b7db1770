/*
 * Holds the registered scene checks and the read-only queries they make on a scene's object tree.
 * Modules add checks to one shared table, and Run hands the same view to each in turn and joins
 * their issues. A check walks the objects with ForEach, picks components by type and reads fields
 * with a fallback. World-space answers are worked out on demand by following the parent pointers
 * up to the root.
 */
#include "engine/content/scene_checks.h"

#include <utility>

namespace engine::content {

namespace {

struct Entry {
  std::string name;
  SceneCheck check;
};

// Built on first use, so a check registered from another source file during static initialisation
// finds the table ready whatever the initialisation order.
std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}

// Takes [x, y, z] or an object with x, y and z, all or nothing: [1, 2] gives the whole fallback,
// not a partly filled vector.
Vector3 ReadVector3(const nlohmann::json& v, Vector3 fallback) {
  if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
    return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  if (v.is_object() && v.contains("x") && v.contains("y") && v.contains("z") && v["x"].is_number() &&
      v["y"].is_number() && v["z"].is_number())
    return Vector3(v["x"].get<float>(), v["y"].get<float>(), v["z"].get<float>());
  return fallback;
}

}  // namespace

const SceneField* SceneComponent::Find(std::string_view field) const {
  auto it = fields.find(field);
  return it == fields.end() ? nullptr : &it->second;
}

bool SceneComponent::IsSet(std::string_view field) const {
  const SceneField* f = Find(field);
  return f != nullptr && f->value != nullptr && f->value->is_object() && f->value->contains("ref");
}

// A field that is absent or not a number gives the fallback, while a stored 0 is returned as 0.
float SceneComponent::GetFloat(std::string_view field, float fallback) const {
  const SceneField* f = Find(field);
  return f != nullptr && f->value != nullptr && f->value->is_number() ? f->value->get<float>() : fallback;
}

Vector3 SceneComponent::GetVector3(std::string_view field, Vector3 fallback) const {
  const SceneField* f = Find(field);
  return f != nullptr && f->value != nullptr ? ReadVector3(*f->value, fallback) : fallback;
}

const SceneComponent* SceneObject::Get(std::string_view type) const {
  for (const SceneComponent& c : components)
    if (c.type == type) return &c;
  return nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent)
    if (!o->active) return false;
  return true;
}

Vector3 SceneObject::WorldPoint(Vector3 local) const {
  Vector3 p = local;
  // Scale, then rotate, then move, one level at a time from the object outwards. Without rotation,
  // the origin of an object at (1, 0, 0) under a parent at (0, 5, 0) with scale 2 becomes (1, 0,
  // 0), then (2, 5, 0).
  for (const SceneObject* o = this; o != nullptr; o = o->parent)
    p = o->position + o->rotation * Vector3(p.x * o->scale.x, p.y * o->scale.y, p.z * o->scale.z);
  return p;
}

Vector3 SceneObject::LossyScale() const {
  Vector3 s(1, 1, 1);
  for (const SceneObject* o = this; o != nullptr; o = o->parent) s = Vector3(s.x * o->scale.x, s.y * o->scale.y, s.z * o->scale.z);
  return s;
}

void SceneView::ForEach(const std::function<void(const SceneObject&)>& fn) const {
  // A std::function rather than a plain lambda, because the body has to call itself by name.
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    fn(o);
    for (const SceneObject& c : o.children) visit(c);
  };
  for (const SceneObject& o : objects) visit(o);
}

bool SceneChecks::Add(std::string name, SceneCheck check) {
  Table().push_back({std::move(name), std::move(check)});
  return true;
}

bool SceneChecks::Any() { return !Table().empty(); }

std::vector<SceneIssue> SceneChecks::Run(const SceneView& scene) {
  std::vector<SceneIssue> out;
  for (const Entry& e : Table())
    for (SceneIssue& issue : e.check(scene)) out.push_back(std::move(issue));
  return out;
}

}  // namespace engine::content
