#pragma once
// Per-component content rules: a component type registers a check next to its registration, and
// the content checks (the validator, scene loads) run it on every entry of that type with the
// values the file gives it, reporting `file: path: message` like every other content problem.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine::content {

/// The values one component entry gets from its file: its own fields, or for a template copy the
/// template's fields with the copy's overrides on top. A field the file does not set keeps the
/// component's default, which the check supplies as `fallback`. Valid only during the check.
class ComponentFields {
 public:
  struct Value {
    std::string name;
    const nlohmann::json* json = nullptr;
    std::string path;   ///< JSON pointer of the value in the file being checked
    bool local = true;  ///< its references use the checked file's ids
  };
  /// Lists the referenced object's component type names for a reference value ({"ref": ID}).
  using RefResolver = std::function<std::optional<std::vector<std::string>>(const nlohmann::json&)>;

  ComponentFields(std::string type, std::string path, std::vector<Value> values, RefResolver resolver);

  const std::string& type() const { return type_; }
  /// JSON pointer of the component entry (or of the template copy for a template's component).
  const std::string& path() const { return path_; }
  /// The value the file sets for `field`, or nullptr when it keeps its default.
  const nlohmann::json* Find(std::string_view field) const;
  /// JSON pointer of `field`'s value; the entry's path when the field keeps its default.
  std::string PathOf(std::string_view field) const;

  /// Typed reads: the file's value, or `fallback` when not set. The loader has already checked
  /// the value's type, so a mismatch only happens for a value it also reports.
  float GetFloat(std::string_view field, float fallback) const;
  std::int64_t GetInt(std::string_view field, std::int64_t fallback) const;
  Vector3 GetVector3(std::string_view field, Vector3 fallback) const;
  /// For a reference field: true when the file sets it to an object or component (not null).
  bool IsSet(std::string_view field) const;
  /// For a reference field: the component type names on the referenced object (for a reference
  /// to a component, on that component's object); nullopt when unset, null or unresolvable.
  std::optional<std::vector<std::string>> ReferencedComponents(std::string_view field) const;

 private:
  std::string type_;
  std::string path_;
  std::vector<Value> values_;
  RefResolver resolver_;
};

/// One broken rule: `field` names the field at fault (its value's path is reported), or is empty
/// for the entry as a whole.
struct ComponentIssue {
  std::string field;
  std::string message;
};

/// The sane range of a designer number, for the validator: from `min` to `max` (more than `min`
/// when `aboveMin`). The component itself keeps reading whatever value it is given.
struct NumberRange {
  float min = 0;          ///< the lowest value (excluded when aboveMin)
  float max = 0;          ///< the highest value, included
  bool aboveMin = false;  ///< true: min itself is out of range
  /// True when `v` lies in the range (NaN never does).
  bool Holds(float v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
  /// "from -360 to 360", "more than 0 and at most 50".
  std::string Describe() const;
};

/// Appends an issue for `field` when its value (or `fallback`, when the file keeps the default)
/// is outside `range`: "`what` is VALUE; use RANGE UNIT". Returns true when it appended one.
bool CheckRange(const ComponentFields& f, std::string_view field, float fallback, NumberRange range,
                std::string_view what, std::string_view unit, std::vector<ComponentIssue>& issues);
/// As CheckRange for the length of a vector field.
bool CheckLength(const ComponentFields& f, std::string_view field, Vector3 fallback, NumberRange range,
                 std::string_view what, std::vector<ComponentIssue>& issues);

using ComponentCheck = std::function<std::vector<ComponentIssue>(const ComponentFields&)>;

/// Process-wide table of checks by component type name. Filled during static initialisation (see
/// ENGINE_COMPONENT_CHECK); read-only afterwards.
class ComponentChecks {
 public:
  /// Adds a check for every component entry of exactly `typeName`. Returns true so that it can
  /// initialise a file-scope constant.
  static bool Add(std::string typeName, ComponentCheck check);
  /// True when `typeName` has at least one check.
  static bool Has(std::string_view typeName);
  /// Every check registered for fields.type(), in registration order; their issues concatenated.
  static std::vector<ComponentIssue> Run(const ComponentFields& fields);
};

}  // namespace engine::content

#define ENGINE_COMPONENT_CHECK_CAT2(a, b) a##b
#define ENGINE_COMPONENT_CHECK_CAT(a, b) ENGINE_COMPONENT_CHECK_CAT2(a, b)
/// At file scope, next to a component's registration:
/// `ENGINE_COMPONENT_CHECK(MovingPlatformController, [](const engine::content::ComponentFields& f) {...});`
#define ENGINE_COMPONENT_CHECK(Type, ...)                                                      \
  static const bool ENGINE_COMPONENT_CHECK_CAT(engine_component_check_, __LINE__) =            \
      ::engine::content::ComponentChecks::Add(#Type, __VA_ARGS__)
