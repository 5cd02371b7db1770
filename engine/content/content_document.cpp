/*
 * Turns the JSON text of a scene or a template into a FileDoc tree and reports where its shape is
 * wrong. ParseSceneText and ParseTemplateText parse the text, move the result into out.json and
 * walk it with a Parser, which fills the ObjectDoc entries and appends to the caller's problem
 * list. A bad value is reported and the walk goes on with its neighbours, so one run can list
 * several problems. FieldDoc values point into out.json, which therefore must stay unchanged while
 * the tree is used. Component types and field names are only recorded, since judging them needs
 * the registry.
 */
#include "engine/content/content_document.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_util.h"

namespace engine::content {
namespace {

using nlohmann::json;

// Object() passes this list to Members(), so a member that Object() learns to read must be added
// here too, or files that use it get an UnknownMember problem. "comment" is allowed but not read.
const std::vector<std::string> kObjectMembers = {"id", "name", "tag", "layer", "active", "transform",
                                                 "components", "children", "template", "overrides", "comment"};
const std::vector<std::string> kTransformMembers = {"position", "rotation", "scale"};
const std::vector<std::string> kOverrideMembers = {"object", "component", "fields", "comment"};

// Each reader takes a value and the JSON pointer that leads to it; the pointer serves for problems
// and the path members, not to find anything. The file name and the list are held by reference, so
// both must outlive the parser.
class Parser {
 public:
  Parser(const std::string& file, std::vector<Problem>& problems) : file_(file), problems_(problems) {}

  template <class... A>
  void Add(ProblemId id, const std::string& path, A&&... args) {
    problems_.push_back(MakeProblem(id, file_, path, std::forward<A>(args)...));
  }

  void Members(const json& obj, const std::string& path, const std::vector<std::string>& allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
        Add(ProblemId::UnknownMember, JsonPointerJoin(path, it.key()), it.key(), json_util::QuoteList(allowed));
  }

  // A whole number becomes its decimal text, so 7 and "7" are the same id; the loader turns the id
  // in a {"ref": 7} into text in the same way. 7.0 is stored as a floating-point number and is
  // refused.
  std::optional<std::string> Id(const json& v, const std::string& path) {
    if (v.is_string() && !v.get_ref<const std::string&>().empty()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    Add(ProblemId::ExpectedType, path, "an id (a non-empty string or a whole number)", json_util::Describe(v));
    return std::nullopt;
  }

  std::optional<std::string> String(const json& v, const std::string& path) {
    if (v.is_string()) return v.get<std::string>();
    Add(ProblemId::ExpectedType, path, "a string", json_util::Describe(v));
    return std::nullopt;
  }

  std::optional<Vector3> Vec3(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), json_util::IsFloat)) {
      Add(ProblemId::ExpectedType, path, "an array of three numbers [x, y, z]", json_util::Describe(v));
      return std::nullopt;
    }
    return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }

  std::optional<Quaternion> Rotation(const json& v, const std::string& path) {
    if (v.is_array()) {
      auto e = Vec3(v, path);
      if (!e) return std::nullopt;
      return Quaternion::Euler(*e);
    }
    if (v.is_object()) {
      Members(v, path, {"x", "y", "z", "w"});
      float c[4];
      const char* names[4] = {"x", "y", "z", "w"};
      for (int i = 0; i < 4; ++i) {
        auto it = v.find(names[i]);
        if (it == v.end()) {
          Add(ProblemId::MissingMember, path, names[i]);
          return std::nullopt;
        }
        if (!json_util::IsFloat(*it)) {
          Add(ProblemId::ExpectedType, JsonPointerJoin(path, names[i]), "a number", json_util::Describe(*it));
          return std::nullopt;
        }
        c[i] = it->get<float>();
      }
      // In double: the squares of large components would overflow a float.
      const double len = std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2] +
                                   double(c[3]) * c[3]);
      // This has to come before the division below. A quaternion with x 0, y 3, z 0 and w 4 has
      // length 5 and becomes (0, 0.6, 0, 0.8), while four zeros would divide by zero.
      if (len < 1e-6) {
        Add(ProblemId::OutOfRange, path, v.dump(), "a quaternion of non-zero length");
        return std::nullopt;
      }
      return Quaternion(float(c[0] / len), float(c[1] / len), float(c[2] / len), float(c[3] / len));
    }
    Add(ProblemId::ExpectedType, path, "Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}",
        json_util::Describe(v));
    return std::nullopt;
  }

  void Transform(const json& v, const std::string& path, TransformDoc& out) {
    if (!v.is_object()) {
      Add(ProblemId::ExpectedType, path, "an object with position, rotation and scale", json_util::Describe(v));
      return;
    }
    Members(v, path, kTransformMembers);
    if (auto it = v.find("position"); it != v.end()) out.position = Vec3(*it, JsonPointerJoin(path, "position"));
    if (auto it = v.find("rotation"); it != v.end()) out.rotation = Rotation(*it, JsonPointerJoin(path, "rotation"));
    if (auto it = v.find("scale"); it != v.end()) out.scale = Vec3(*it, JsonPointerJoin(path, "scale"));
  }

  // There is no Members() call here: a key other than type, id, enabled and comment is taken as a
  // field, and only the loader can tell whether the component type has it.
  void Component(const json& v, const std::string& path, ComponentDoc& out) {
    out.path = path;
    if (!v.is_object()) {
      Add(ProblemId::ExpectedType, path, "a component object with a \"type\"", json_util::Describe(v));
      return;
    }
    auto type = v.find("type");
    if (type == v.end()) {
      Add(ProblemId::MissingMember, path, "type");
    } else if (auto s = String(*type, JsonPointerJoin(path, "type"))) {
      out.type = *s;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      std::string p = JsonPointerJoin(path, key);
      if (key == "type" || key == "comment") continue;
      if (key == "id") {
        out.id = Id(*it, p);
      } else if (key == "enabled") {
        if (it->is_boolean()) out.enabled = it->get<bool>();
        else Add(ProblemId::ExpectedType, p, "true or false", json_util::Describe(*it));
      } else {
        // The value pointer leads into the document's own JSON, not to a copy. nlohmann::json
        // keeps object members sorted by key, so fields are listed in key order, not in the order
        // they were written.
        out.fields.push_back(FieldDoc{key, &*it, p});
      }
    }
  }

  void Override(const json& v, const std::string& path, OverrideDoc& out) {
    out.path = path;
    if (!v.is_object()) {
      Add(ProblemId::ExpectedType, path, "an override object", json_util::Describe(v));
      return;
    }
    Members(v, path, kOverrideMembers);
    if (auto it = v.find("object"); it != v.end()) {
      if (auto s = String(*it, JsonPointerJoin(path, "object"))) {
        // The path is split at each slash and empty pieces are dropped: "/Arm//Hand/" gives Arm
        // and Hand, and an empty string gives no pieces, which means the template's root. A child
        // whose name contains a slash cannot be reached this way.
        std::string part;
        for (char c : *s) {
          if (c == '/') {
            if (!part.empty()) out.objectPath.push_back(part);
            part.clear();
          } else {
            part += c;
          }
        }
        if (!part.empty()) out.objectPath.push_back(part);
      }
    }
    auto comp = v.find("component");
    if (comp == v.end()) Add(ProblemId::MissingMember, path, "component");
    else if (auto s = String(*comp, JsonPointerJoin(path, "component"))) out.component = *s;
    auto fields = v.find("fields");
    if (fields == v.end()) {
      Add(ProblemId::MissingMember, path, "fields");
    } else if (!fields->is_object()) {
      Add(ProblemId::ExpectedType, JsonPointerJoin(path, "fields"), "an object of field values",
          json_util::Describe(*fields));
    } else {
      for (auto it = fields->begin(); it != fields->end(); ++it)
        out.fields.push_back(FieldDoc{it.key(), &*it, JsonPointerJoin(JsonPointerJoin(path, "fields"), it.key())});
    }
  }

  void Object(const json& v, const std::string& path, ObjectDoc& out, int depth) {
    out.path = path;
    if (!v.is_object()) {
      Add(ProblemId::ExpectedType, path, "an object entry", json_util::Describe(v));
      return;
    }
    // Hand-written files nest a few levels; a bound keeps a hostile file from exhausting the stack.
    if (depth > 64) {
      // Root entries have depth 0, so depths 0 to 64 are read; an entry at depth 65 is reported
      // once and its own members and children are not looked at.
      Add(ProblemId::OutOfRange, path, "nesting depth", "at most 64 levels of children");
      return;
    }
    Members(v, path, kObjectMembers);
    if (auto it = v.find("id"); it != v.end()) out.id = Id(*it, JsonPointerJoin(path, "id"));
    if (auto it = v.find("name"); it != v.end()) out.name = String(*it, JsonPointerJoin(path, "name"));
    if (auto it = v.find("tag"); it != v.end()) {
      out.tag = String(*it, JsonPointerJoin(path, "tag"));
      if (out.tag && out.tag->empty()) {
        Add(ProblemId::OutOfRange, JsonPointerJoin(path, "tag"), "\"\"", "a non-empty tag (\"Untagged\" for none)");
        out.tag.reset();
      }
    }
    // The range test uses 64-bit integers, so a large value such as 4294967296 is not cut down to
    // 0 first; it is reported as out of range, like 32 or -1. A value such as 3.0 is a
    // floating-point number and gets the type problem instead.
    if (auto it = v.find("layer"); it != v.end()) {
      if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 31)
        out.layer = it->get<int>();
      else if (it->is_number_integer())
        Add(ProblemId::OutOfRange, JsonPointerJoin(path, "layer"), it->dump(), "0 to 31");
      else
        Add(ProblemId::ExpectedType, JsonPointerJoin(path, "layer"), "a layer number 0 to 31", json_util::Describe(*it));
    }
    if (auto it = v.find("active"); it != v.end()) {
      if (it->is_boolean()) out.active = it->get<bool>();
      else Add(ProblemId::ExpectedType, JsonPointerJoin(path, "active"), "true or false", json_util::Describe(*it));
    }
    if (auto it = v.find("transform"); it != v.end()) Transform(*it, JsonPointerJoin(path, "transform"), out.transform);
    if (auto it = v.find("template"); it != v.end()) {
      if (auto s = String(*it, JsonPointerJoin(path, "template"))) {
        if (s->empty()) Add(ProblemId::MissingTemplate, JsonPointerJoin(path, "template"), "", "the path is empty");
        else out.templatePath = *s;
      }
      // A copy takes its children from the template; extra ones would be ambiguous with the
      // template's own. Its "components" are added to the copy's root, after the template's.
      if (v.contains("children"))
        Add(ProblemId::ConflictingMembers, JsonPointerJoin(path, "children"),
            "\"template\" and \"children\" (set fields of a copy with \"overrides\")");
    } else if (v.contains("overrides")) {
      Add(ProblemId::ConflictingMembers, JsonPointerJoin(path, "overrides"),
          "\"overrides\" without \"template\" (overrides only apply to template copies)");
    }
    // An entry is added for each array element, even a malformed one, and is filled in place. The
    // reference from back() stays valid during the call because the list it lives in grows again
    // only after that call returns.
    Array(v, "components", path, [&](const json& e, const std::string& p) {
      out.components.emplace_back();
      Component(e, p, out.components.back());
    });
    Array(v, "children", path, [&](const json& e, const std::string& p) {
      out.children.emplace_back();
      Object(e, p, out.children.back(), depth + 1);
    });
    if (!out.templatePath.empty())
      Array(v, "overrides", path, [&](const json& e, const std::string& p) {
        out.overrides.emplace_back();
        Override(e, p, out.overrides.back());
      });
  }

  // An absent member is not a problem here; a caller that requires one tests for it first, as
  // ParseSceneText does with "objects". Each element gets its own pointer, such as
  // /objects/0/components/2.
  template <class F>
  void Array(const json& v, const char* member, const std::string& path, F each) {
    auto it = v.find(member);
    if (it == v.end()) return;
    std::string p = JsonPointerJoin(path, member);
    if (!it->is_array()) {
      Add(ProblemId::ExpectedType, p, "an array", json_util::Describe(*it));
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) each((*it)[i], JsonPointerJoin(p, i));
  }

 private:
  const std::string& file_;
  std::vector<Problem>& problems_;
};

}  // namespace

// content/Level1.v2.json gives Level1.v2: only the last extension goes. A dot at the start of the
// name is not taken as the start of an extension, so .json stays .json, and a path that ends in a
// slash gives an empty name.
std::string SceneNameFromPath(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

// Appends to out.objects and problems without clearing them, so out should be a fresh FileDoc, and
// the caller tells success by whether problems grew. The file and scene names are set before the
// parse, so they hold even when the text is not JSON.
void ParseSceneText(std::string_view text, const std::string& file, FileDoc& out, std::vector<Problem>& problems) {
  out.file = file;
  out.isTemplate = false;
  out.name = SceneNameFromPath(file);
  auto doc = json_util::Parse(text, file, problems);
  if (!doc) return;
  // The JSON is moved to its final home before the walk, and j below is a reference to it, because
  // the FieldDoc pointers taken during the walk must lead into out.json.
  out.json = std::move(*doc);
  Parser p(file, problems);
  const json& j = out.json;
  if (!j.is_object()) {
    p.Add(ProblemId::ExpectedType, "", "a scene object with an \"objects\" array", json_util::Describe(j));
    return;
  }
  // The scene's name is its file name without ".json" (what finds and the build list use).
  p.Members(j, "", {"objects", "comment"});
  if (!j.contains("objects")) {
    p.Add(ProblemId::MissingMember, "", "objects");
    return;
  }
  p.Array(j, "objects", "", [&](const json& e, const std::string& path) {
    out.objects.emplace_back();
    p.Object(e, path, out.objects.back(), 0);
  });
}

void ParseTemplateText(std::string_view text, const std::string& file, FileDoc& out, std::vector<Problem>& problems) {
  out.file = file;
  out.isTemplate = true;
  out.name = SceneNameFromPath(file);
  auto doc = json_util::Parse(text, file, problems);
  if (!doc) return;
  out.json = std::move(*doc);
  Parser p(file, problems);
  // The whole document is the one root object, so its path is empty and its first child is
  // /children/0. The entry exists once the text has parsed, even when the text turns out not to
  // hold an object.
  out.objects.emplace_back();
  p.Object(out.json, "", out.objects.back(), 0);
}

}  // namespace engine::content
