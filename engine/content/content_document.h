#pragma once
// The parsed form of a scene or template file, checked for shape but not yet against the component
// registry. The scene loader reads files into this form, resolves templates and ids, checks every
// component and field against the registry, and only then creates objects.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"
#include "engine/core/math.h"

namespace engine::content {

/// A field value to set: the field's name, its JSON value (owned by the document) and its path.
struct FieldDoc {
  std::string name;
  const nlohmann::json* value = nullptr;
  std::string path;
};

/// One component entry of an object: its type name, its fields as written and where they are in the file.
struct ComponentDoc {
  std::string type;
  std::optional<std::string> id;
  bool enabled = true;
  std::vector<FieldDoc> fields;
  std::string path;  ///< JSON pointer of the component entry
};

/// An object's "transform" entry: which of position, rotation and scale the file sets, and their values.
struct TransformDoc {
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  std::optional<Vector3> scale;
};

/// Field values for one component of a template copy.
struct OverrideDoc {
  std::vector<std::string> objectPath;  ///< child names below the template's root; empty: the root
  std::string component;
  std::vector<FieldDoc> fields;
  std::string path;
};

struct FileDoc;

/// One object entry of a scene or template file, checked for shape; children and a template use are kept as written.
struct ObjectDoc {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  TransformDoc transform;
  std::vector<ComponentDoc> components;
  std::vector<ObjectDoc> children;
  std::string templatePath;  ///< non-empty: this entry is a copy of that template
  std::vector<OverrideDoc> overrides;
  std::shared_ptr<const FileDoc> templateDoc;  ///< resolved template (set by the resolver)
  std::string path;  ///< JSON pointer of the object entry
};

/// One file: a scene (many root objects) or a template (exactly one root object).
struct FileDoc {
  std::string file;  ///< the path as given, used in problems
  nlohmann::json json;
  std::string name;  ///< scene name
  bool isTemplate = false;
  std::vector<ObjectDoc> objects;
};

/// Parses a scene file's text into `out`; appends every shape problem found. Pure: no registry, no
/// file system. Safe on any byte buffer (fuzz entry point).
void ParseSceneText(std::string_view text, const std::string& file, FileDoc& out, std::vector<Problem>& problems);
/// Parses a template file's text (one object at top level).
void ParseTemplateText(std::string_view text, const std::string& file, FileDoc& out, std::vector<Problem>& problems);

/// The scene name for a file path: the file name without its extension.
std::string SceneNameFromPath(std::string_view path);

}  // namespace engine::content
