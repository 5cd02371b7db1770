#pragma once
// Whole-scene content rules: a module registers a check over a scene of the build list, seen as the
// tree of objects it would build (templates expanded, a copy's overrides applied), and the
// validator reports what it finds as `file: path: message` like every other content problem. The
// engine knows no such rule itself; a game registers its own (ENGINE_SCENE_CHECK).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine::content {

/// An object of a scene as the whole-scene checks see it, templates expanded and overrides applied.
struct SceneObject;

/// One field value as the object would get it.
struct SceneField {
  const nlohmann::json* value = nullptr;
  std::string path;                   ///< where to report it in the checked file
  const SceneObject* target = nullptr;  ///< for a {"ref": ID}: the object it names (a component's object)
  std::string targetComponent;        ///< for a reference to a component entry: its type
};

/// A component of a scene as the whole-scene checks see it: its type and the fields the file sets.
struct SceneComponent {
  std::string type;
  bool enabled = true;
  std::string path;  ///< the entry in the checked file (for a template's component: the copy's entry)
  std::map<std::string, SceneField, std::less<>> fields;

  const SceneField* Find(std::string_view field) const;
  /// True when the field is a reference that names something (not null, not unset).
  bool IsSet(std::string_view field) const;
  float GetFloat(std::string_view field, float fallback) const;
  Vector3 GetVector3(std::string_view field, Vector3 fallback) const;
};

struct SceneObject {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position;                     ///< local
  Quaternion rotation;                  ///< local
  Vector3 scale = Vector3(1, 1, 1);     ///< local
  std::vector<SceneComponent> components;
  std::deque<SceneObject> children;
  const SceneObject* parent = nullptr;
  std::string path;  ///< the entry in the checked file (inside a template copy: the copy's entry)

  const SceneComponent* Get(std::string_view type) const;
  bool ActiveInHierarchy() const;
  /// A point of this object's local space in world space (parents' scale, rotation and position).
  Vector3 WorldPoint(Vector3 local) const;
  Vector3 LossyScale() const;
};

/// A scene of the build list as its objects would be built.
struct SceneView {
  std::string file;
  int buildIndex = 0;
  std::deque<SceneObject> objects;
  /// The parsed files the field values point into, kept alive with the view.
  std::vector<std::shared_ptr<const void>> documents;

  /// Calls fn on every object, parents before children, in file order.
  void ForEach(const std::function<void(const SceneObject&)>& fn) const;
};

/// One broken rule: the JSON pointer to report (empty: the file as a whole), the message and the
/// rule's stable id ("one-finish"; empty when the check names none).
struct SceneIssue {
  std::string path;
  std::string message;
  std::string rule;  ///< the stable id, e.g. "one-finish"
};

using SceneCheck = std::function<std::vector<SceneIssue>(const SceneView&)>;

/// Process-wide list of scene checks, filled during static initialisation; read-only afterwards.
class SceneChecks {
 public:
  /// Adds a check run on every scene of the build list. Returns true (for a file-scope constant).
  static bool Add(std::string name, SceneCheck check);
  static bool Any();
  /// Every check's issues, in registration order.
  static std::vector<SceneIssue> Run(const SceneView& scene);
};

}  // namespace engine::content

#define ENGINE_SCENE_CHECK_CAT2(a, b) a##b
#define ENGINE_SCENE_CHECK_CAT(a, b) ENGINE_SCENE_CHECK_CAT2(a, b)
/// At file scope: `ENGINE_SCENE_CHECK(LevelContract, [](const engine::content::SceneView& s) {...});`
#define ENGINE_SCENE_CHECK(Name, ...)                                                  \
  static const bool ENGINE_SCENE_CHECK_CAT(engine_scene_check_, __LINE__) =            \
      ::engine::content::SceneChecks::Add(#Name, __VA_ARGS__)
