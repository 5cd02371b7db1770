// The level-content contract, checked by `cannon --validate` on every level of the build list (the
// scenes after the first that hold any part of the game): what a level must hold for the game to be playable and winnable. Each
// broken rule is one problem naming the file and the JSON path of the entry at fault; parts of a
// template copy are reported at the copy's entry.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/scene_checks.h"

namespace {

using engine::Vector3;
using engine::content::SceneComponent;
using engine::content::SceneIssue;
using engine::content::SceneObject;
using engine::content::SceneView;

constexpr int kPointerLayer = 8;

// The services the game's level code asks the container for, on the system root.
const char* const kSystemServices[] = {"MonoDI",   "SceneProgression", "AnalyticsHandler", "DataHandler",
                                       "InputSystem", "CanonManager",  "CoinsSystem"};

// Components only a level of the game has.
const char* const kGameParts[] = {"CanonController", "CanonManager", "ProjectileController", "TrajectorySimulation",
                                  "CameraController"};

// Designer references the game cannot do without: an unset one breaks the level at its start.
struct RequiredReference {
  const char* component;
  const char* field;
};
const RequiredReference kRequired[] = {
    {"CanonManager", "_currectCanonController"}, {"CameraController", "_projectile"},
    {"TrajectorySimulation", "ball"},            {"TrajectorySimulation", "field"},
    {"TrajectorySimulation", "_dataHandler"},    {"TrajectorySimulation", "_ProjectileController"},
    {"ProjectileDetector", "_canonController"},  {"CanonController", "_shootingPoint"},
    {"CanonController", "_startPosition"},
};

struct Sphere {
  Vector3 center;
  float radius = 0;
};

bool IsTrigger(const SceneComponent& c) {
  const auto* f = c.Find("isTrigger");
  return f != nullptr && f->value != nullptr && f->value->is_boolean() && f->value->get<bool>();
}

std::optional<Sphere> TriggerSphere(const SceneObject& o) {
  const SceneComponent* s = o.Get("SphereCollider");
  if (s == nullptr || !IsTrigger(*s)) return std::nullopt;
  const Vector3 scale = o.LossyScale();
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return Sphere{o.WorldPoint(s->GetVector3("center", Vector3::zero)), s->GetFloat("radius", 0.5f) * largest};
}

std::string At(Vector3 p) { return fmt::format("({:.2f}, {:.2f})", p.x, p.y); }

void Subtree(const SceneObject& o, std::vector<const SceneObject*>& out) {
  out.push_back(&o);
  for (const SceneObject& c : o.children) Subtree(c, out);
}

std::vector<SceneIssue> LevelContract(const SceneView& scene) {
  std::vector<SceneIssue> issues;
  if (scene.buildIndex < 1) return issues;  // the first scene opens the stored level and holds none
  auto issue = [&](const std::string& path, std::string message) { issues.push_back({path, std::move(message)}); };

  std::vector<const SceneObject*> all;
  for (const SceneObject& o : scene.objects) Subtree(o, all);
  auto having = [&](const char* type) {
    std::vector<const SceneObject*> out;
    for (const SceneObject* o : all)
      if (o->Get(type) != nullptr) out.push_back(o);
    return out;
  };
  // A level is a scene that holds any part of the game; another program's build list (a tool's, a
  // test's) may hold scenes of its own, which are not judged as levels.
  const bool level = std::any_of(all.begin(), all.end(), [](const SceneObject* o) {
    for (const char* part : kGameParts)
      if (o->Get(part) != nullptr) return true;
    return o->tag == "FinishPlatform";
  });
  if (!level) return issues;

  // Exactly one active finish platform.
  std::vector<const SceneObject*> finishes;
  for (const SceneObject* o : all)
    if (o->tag == "FinishPlatform" && o->ActiveInHierarchy()) finishes.push_back(o);
  if (finishes.empty()) issue("", "no active object is tagged \"FinishPlatform\"; a level needs exactly one finish");
  for (std::size_t i = 1; i < finishes.size(); ++i)
    issue(finishes[i]->path, fmt::format("a second active object tagged \"FinishPlatform\" (\"{}\"); a level needs "
                                         "exactly one finish",
                                         finishes[i]->name));

  // One system root with the game's services.
  std::vector<const SceneObject*> roots = having("MonoDI");
  if (roots.empty()) {
    issue("", "no system root: no object carries MonoDI (and the services the level code asks for)");
  } else {
    for (std::size_t i = 1; i < roots.size(); ++i) issue(roots[i]->path, "a second object with MonoDI; a level has one system root");
    for (const char* service : kSystemServices)
      if (roots[0]->Get(service) == nullptr)
        issue(roots[0]->path, fmt::format("the system root \"{}\" has no {}, which the level code needs", roots[0]->name,
                                          service));
  }

  // One projectile, one follow camera, one cannon manager.
  auto exactlyOne = [&](const char* type, const char* what) {
    std::vector<const SceneObject*> found = having(type);
    if (found.empty()) issue("", fmt::format("no {} (no object carries {})", what, type));
    for (std::size_t i = 1; i < found.size(); ++i)
      issue(found[i]->path, fmt::format("a second {} (\"{}\" carries {}); a level has one", what, found[i]->name, type));
  };
  exactlyOne("ProjectileController", "projectile");
  exactlyOne("CameraController", "follow camera");
  exactlyOne("CanonManager", "cannon manager");

  // Required references set and resolved.
  for (const SceneObject* o : all)
    for (const SceneComponent& c : o->components)
      for (const RequiredReference& r : kRequired) {
        if (c.type != r.component) continue;
        const auto* f = c.Find(r.field);
        if (f == nullptr || !c.IsSet(r.field))
          issue(f != nullptr ? f->path : c.path, fmt::format("{}.{} on \"{}\" is not set", r.component, r.field, o->name));
        else if (f->target == nullptr)
          issue(f->path, fmt::format("{}.{} on \"{}\" names nothing in this level", r.component, r.field, o->name));
      }

  // Every cannon: one catch detector that belongs to it, and a suction volume that carries the
  // projectile into the catch volume.
  std::vector<const SceneObject*> cannons = having("CanonController");
  for (const SceneObject* cannon : cannons) {
    std::vector<const SceneObject*> below;
    Subtree(*cannon, below);
    std::vector<const SceneObject*> detectors;
    for (const SceneObject* o : below)
      if (o->Get("ProjectileDetector") != nullptr) detectors.push_back(o);
    if (detectors.size() != 1) {
      issue(cannon->path, fmt::format("cannon \"{}\" has {} catch detectors (ProjectileDetector) on it or below it; it "
                                      "needs exactly one",
                                      cannon->name, detectors.size()));
      continue;
    }
    const SceneObject* detector = detectors[0];
    const auto* owner = detector->Get("ProjectileDetector")->Find("_canonController");
    if (owner != nullptr && owner->target != nullptr && owner->target != cannon)
      issue(owner->path, fmt::format("the catch detector of cannon \"{}\" hands over to \"{}\"", cannon->name,
                                     owner->target->name));
    const auto catchVolume = TriggerSphere(*detector);
    const auto suction = TriggerSphere(*cannon);
    if (!catchVolume) {
      issue(cannon->path, fmt::format("the catch detector of cannon \"{}\" has no trigger SphereCollider (its catch "
                                      "volume)",
                                      cannon->name));
      continue;
    }
    if (!suction || cannon->Get("TriggerCanonController") == nullptr) {
      issue(cannon->path, fmt::format("cannon \"{}\" has no suction volume (a trigger SphereCollider with a "
                                      "TriggerCanonController on the cannon's object)",
                                      cannon->name));
      continue;
    }
    const Vector3 seat = cannon->WorldPoint(Vector3::zero);
    if (Vector3::Distance(catchVolume->center, seat) >= catchVolume->radius)
      issue(cannon->path, fmt::format("the suction of cannon \"{}\" carries the projectile to {}, outside its catch "
                                      "volume (radius {:.2f} around {})",
                                      cannon->name, At(seat), catchVolume->radius, At(catchVolume->center)));
    if (Vector3::Distance(catchVolume->center, suction->center) + catchVolume->radius > suction->radius + 1e-4f)
      issue(cannon->path, fmt::format("the catch volume of cannon \"{}\" (radius {:.2f}) is not inside its suction "
                                      "volume (radius {:.2f}): a flight could be caught without being sucked in",
                                      cannon->name, catchVolume->radius, suction->radius));
  }

  // A pointer surface under the whole playable area: every cannon and the finish over one.
  struct Rect {
    float x0, y0, x1, y1;
  };
  std::vector<Rect> surfaces;
  for (const SceneObject* o : all) {
    if (o->layer != kPointerLayer || !o->ActiveInHierarchy()) continue;
    const SceneComponent* box = o->Get("BoxCollider");
    if (box == nullptr) continue;
    const Vector3 c = o->WorldPoint(box->GetVector3("center", Vector3::zero));
    const Vector3 size = box->GetVector3("size", Vector3(1, 1, 1));
    const Vector3 scale = o->LossyScale();
    const float hx = std::fabs(size.x * scale.x) / 2, hy = std::fabs(size.y * scale.y) / 2;
    surfaces.push_back({c.x - hx, c.y - hy, c.x + hx, c.y + hy});
  }
  if (surfaces.empty()) {
    issue("", "no pointer surface: no active object on layer 8 with a BoxCollider, so no drag can aim");
  } else {
    std::vector<const SceneObject*> playable = cannons;
    playable.insert(playable.end(), finishes.begin(), finishes.end());
    for (const SceneObject* o : playable) {
      const Vector3 p = o->WorldPoint(Vector3::zero);
      const bool covered = std::any_of(surfaces.begin(), surfaces.end(), [&](const Rect& r) {
        return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1;
      });
      if (!covered)
        issue(o->path, fmt::format("\"{}\" at {} is not over the pointer surface (layer 8), so a drag there cannot aim",
                                   o->name, At(p)));
    }
  }

  // Wind zones carry their wind.
  for (const SceneObject* o : all)
    if (o->tag == "WindZone" && o->Get("WindArea") == nullptr)
      issue(o->path, fmt::format("\"{}\" is tagged \"WindZone\" but has no WindArea", o->name));
  return issues;
}

}  // namespace

ENGINE_SCENE_CHECK(LevelContract, LevelContract);
