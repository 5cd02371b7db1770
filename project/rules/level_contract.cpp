// The level-content contract, checked by `cannon --validate` on every level of the build list (the
// scenes after the first that hold any part of the game): what a level must hold for the game to be playable and winnable. Each
// broken rule is one problem naming the file and the JSON path of the entry at fault; parts of a
// template copy are reported at the copy's entry. Each rule is one function with a stable id
// (SceneIssue::rule) that tests and tools match on while the wording can improve.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/scene_checks.h"
#include "engine/physics/collider.h"
#include "project/level/level_vocabulary.h"

namespace {

using engine::Vector3;
using engine::content::SceneComponent;
using engine::content::SceneField;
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

// The level as the rules see it: every object, parents first, and the parts several rules read.
struct Level {
  std::vector<const SceneObject*> all;
  std::vector<const SceneObject*> finishes;  ///< the active finish platforms
  std::vector<const SceneObject*> cannons;

  std::vector<const SceneObject*> Having(const char* type) const {
    std::vector<const SceneObject*> out;
    for (const SceneObject* o : all)
      if (o->Get(type) != nullptr) out.push_back(o);
    return out;
  }
};

// Where one rule reports: each issue carries the rule's stable id.
class Issues {
 public:
  Issues(std::vector<SceneIssue>& out, const char* rule) : out_(out), rule_(rule) {}
  void Add(const std::string& path, std::string message) { out_.push_back({path, std::move(message), rule_}); }

 private:
  std::vector<SceneIssue>& out_;
  const char* rule_;
};

// Exactly one active finish platform.
void OneFinish(const Level& level, Issues& issues) {
  const std::string_view tag = level_vocabulary::Tag(LevelKind::FinishPlatform);
  if (level.finishes.empty())
    issues.Add("", fmt::format("no active object is tagged \"{}\"; a level needs exactly one finish", tag));
  for (std::size_t i = 1; i < level.finishes.size(); ++i)
    issues.Add(level.finishes[i]->path, fmt::format("a second active object tagged \"{}\" (\"{}\"); a level needs "
                                                    "exactly one finish",
                                                    tag, level.finishes[i]->name));
}

// One system root with the game's services.
void SystemRoot(const Level& level, Issues& issues) {
  std::vector<const SceneObject*> roots = level.Having("MonoDI");
  if (roots.empty()) {
    issues.Add("", "no system root: no object carries MonoDI (and the services the level code asks for)");
    return;
  }
  for (std::size_t i = 1; i < roots.size(); ++i)
    issues.Add(roots[i]->path, "a second object with MonoDI; a level has one system root");
  for (const char* service : kSystemServices)
    if (roots[0]->Get(service) == nullptr)
      issues.Add(roots[0]->path, fmt::format("the system root \"{}\" has no {}, which the level code needs",
                                             roots[0]->name, service));
}

// One projectile, one follow camera, one cannon manager.
void SingleParts(const Level& level, Issues& issues) {
  auto exactlyOne = [&](const char* type, const char* what) {
    std::vector<const SceneObject*> found = level.Having(type);
    if (found.empty()) issues.Add("", fmt::format("no {} (no object carries {})", what, type));
    for (std::size_t i = 1; i < found.size(); ++i)
      issues.Add(found[i]->path,
                 fmt::format("a second {} (\"{}\" carries {}); a level has one", what, found[i]->name, type));
  };
  exactlyOne("ProjectileController", "projectile");
  exactlyOne("CameraController", "follow camera");
  exactlyOne("CanonManager", "cannon manager");
}

// Required references set and resolved.
void RequiredReferences(const Level& level, Issues& issues) {
  for (const SceneObject* o : level.all)
    for (const SceneComponent& c : o->components)
      for (const RequiredReference& r : kRequired) {
        if (c.type != r.component) continue;
        const auto* f = c.Find(r.field);
        if (f == nullptr || !c.IsSet(r.field))
          issues.Add(f != nullptr ? f->path : c.path,
                     fmt::format("{}.{} on \"{}\" is not set", r.component, r.field, o->name));
        else if (f->target == nullptr)
          issues.Add(f->path, fmt::format("{}.{} on \"{}\" names nothing in this level", r.component, r.field, o->name));
      }
}

// One cannon: one catch detector that belongs to it, and a suction volume that carries the
// projectile into the catch volume.
void CannonCatch(const SceneObject& cannon, Issues& issues) {
  std::vector<const SceneObject*> below;
  Subtree(cannon, below);
  std::vector<const SceneObject*> detectors;
  for (const SceneObject* o : below)
    if (o->Get("ProjectileDetector") != nullptr) detectors.push_back(o);
  if (detectors.size() != 1) {
    issues.Add(cannon.path, fmt::format("cannon \"{}\" has {} catch detectors (ProjectileDetector) on it or below "
                                        "it; it needs exactly one",
                                        cannon.name, detectors.size()));
    return;
  }
  const SceneObject* detector = detectors[0];
  const auto* owner = detector->Get("ProjectileDetector")->Find("_canonController");
  if (owner != nullptr && owner->target != nullptr && owner->target != &cannon)
    issues.Add(owner->path, fmt::format("the catch detector of cannon \"{}\" hands over to \"{}\"", cannon.name,
                                        owner->target->name));
  const auto catchVolume = TriggerSphere(*detector);
  const auto suction = TriggerSphere(cannon);
  if (!catchVolume) {
    issues.Add(cannon.path, fmt::format("the catch detector of cannon \"{}\" has no trigger SphereCollider (its "
                                        "catch volume)",
                                        cannon.name));
    return;
  }
  if (!suction || cannon.Get("TriggerCanonController") == nullptr) {
    issues.Add(cannon.path, fmt::format("cannon \"{}\" has no suction volume (a trigger SphereCollider with a "
                                        "TriggerCanonController on the cannon's object)",
                                        cannon.name));
    return;
  }
  const Vector3 seat = cannon.WorldPoint(Vector3::zero);
  if (Vector3::Distance(catchVolume->center, seat) >= catchVolume->radius)
    issues.Add(cannon.path, fmt::format("the suction of cannon \"{}\" carries the projectile to {}, outside its "
                                        "catch volume (radius {:.2f} around {})",
                                        cannon.name, At(seat), catchVolume->radius, At(catchVolume->center)));
  if (Vector3::Distance(catchVolume->center, suction->center) + catchVolume->radius > suction->radius + 1e-4f)
    issues.Add(cannon.path, fmt::format("the catch volume of cannon \"{}\" (radius {:.2f}) is not inside its "
                                        "suction volume (radius {:.2f}): a flight could be caught without being "
                                        "sucked in",
                                        cannon.name, catchVolume->radius, suction->radius));
}

void CannonsCatch(const Level& level, Issues& issues) {
  for (const SceneObject* cannon : level.cannons) CannonCatch(*cannon, issues);
}

// A pointer surface under the whole playable area: every cannon and the finish over one.
void PointerSurface(const Level& level, Issues& issues) {
  struct Rect {
    float x0, y0, x1, y1;
  };
  std::vector<Rect> surfaces;
  for (const SceneObject* o : level.all) {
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
    issues.Add("", "no pointer surface: no active object on layer 8 with a BoxCollider, so no drag can aim");
    return;
  }
  std::vector<const SceneObject*> playable = level.cannons;
  playable.insert(playable.end(), level.finishes.begin(), level.finishes.end());
  for (const SceneObject* o : playable) {
    const Vector3 p = o->WorldPoint(Vector3::zero);
    const bool covered = std::any_of(surfaces.begin(), surfaces.end(), [&](const Rect& r) {
      return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1;
    });
    if (!covered)
      issues.Add(o->path, fmt::format("\"{}\" at {} is not over the pointer surface (layer 8), so a drag there "
                                      "cannot aim",
                                      o->name, At(p)));
  }
}

// Wind zones carry their wind.
void WindZonesBlow(const Level& level, Issues& issues) {
  const std::string_view tag = level_vocabulary::Tag(LevelKind::WindZone);
  for (const SceneObject* o : level.all)
    if (o->tag == tag && o->Get("WindArea") == nullptr)
      issues.Add(o->path, fmt::format("\"{}\" is tagged \"{}\" but has no WindArea", o->name, tag));
}

// The solid sphere of an object: its first non-trigger SphereCollider.
const SceneComponent* SolidSphere(const SceneObject& o) {
  for (const SceneComponent& c : o.components)
    if (c.type == "SphereCollider" && !IsTrigger(c)) return &c;
  return nullptr;
}

// The prediction's reference ball meets surfaces as the projectile does: the same friction and
// restitution on its solid sphere, or the line parts from the flight at the first contact.
void ReferenceBallMaterial(const Level& level, Issues& issues) {
  const std::vector<const SceneObject*> projectiles = level.Having("ProjectileController");
  if (projectiles.empty()) return;  // reported as a missing projectile
  const SceneComponent* flying = SolidSphere(*projectiles[0]);
  if (flying == nullptr) return;
  for (const SceneObject* o : level.Having("TrajectorySimulation")) {
    const SceneField* ball = o->Get("TrajectorySimulation")->Find("ball");
    if (ball == nullptr || ball->target == nullptr) continue;  // reported as an unset reference
    const SceneComponent* reference = SolidSphere(*ball->target);
    if (reference == nullptr) continue;
    for (const char* field : {"friction", "restitution"}) {
      const float fallback = std::string_view(field) == "friction" ? engine::Collider::kDefaultFriction
                                                                  : engine::Collider::kDefaultRestitution;
      const float want = flying->GetFloat(field, fallback), got = reference->GetFloat(field, fallback);
      if (want != got)
        issues.Add(reference->path, fmt::format("the reference ball \"{}\" has {} {} on its sphere but the projectile "
                                                "\"{}\" has {}: the line would part from the flight at its first "
                                                "contact",
                                                ball->target->name, field, got, projectiles[0]->name, want));
    }
  }
}

// The rules in the order they report, each with its stable id.
struct LevelRule {
  const char* id;
  void (*check)(const Level&, Issues&);
};
const LevelRule kLevelRules[] = {
    {"one-finish", OneFinish},
    {"system-root", SystemRoot},
    {"single-parts", SingleParts},
    {"required-references", RequiredReferences},
    {"cannon-catch", CannonsCatch},
    {"pointer-surface", PointerSurface},
    {"wind-zone-area", WindZonesBlow},
    {"reference-ball-material", ReferenceBallMaterial},
};

// A level is a scene that holds any part of the game; another program's build list (a tool's, a
// test's) may hold scenes of its own, which are not judged as levels.
bool IsLevel(const Level& level) {
  return std::any_of(level.all.begin(), level.all.end(), [](const SceneObject* o) {
    for (const char* part : kGameParts)
      if (o->Get(part) != nullptr) return true;
    return level_vocabulary::Is(o->tag, LevelKind::FinishPlatform);
  });
}

std::vector<SceneIssue> LevelContract(const SceneView& scene) {
  std::vector<SceneIssue> out;
  if (scene.buildIndex < 1) return out;  // the first scene opens the stored level and holds none
  Level level;
  for (const SceneObject& o : scene.objects) Subtree(o, level.all);
  if (!IsLevel(level)) return out;
  for (const SceneObject* o : level.all)
    if (level_vocabulary::Is(o->tag, LevelKind::FinishPlatform) && o->ActiveInHierarchy()) level.finishes.push_back(o);
  level.cannons = level.Having("CanonController");
  for (const LevelRule& rule : kLevelRules) {
    Issues issues(out, rule.id);
    rule.check(level, issues);
  }
  return out;
}

}  // namespace

ENGINE_SCENE_CHECK(LevelContract, LevelContract);
