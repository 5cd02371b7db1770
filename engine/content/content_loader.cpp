/*
 * Turns the JSON text of scenes and templates into checked documents, and those into live objects
 * or a read-only scene view. A Session parses a file, resolves its templates through a cache,
 * gathers ids and checks components and fields against the registry, collecting problems in one
 * list. A Builder then creates objects and afterwards writes field values through the same
 * conversion code that the check ran with a null output; a Viewer walks the documents in matching
 * order. Nothing is created until the check finds no problem. The project root, pinned texts and
 * built templates are shared by the whole process.
 */
#include "engine/content/content_loader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/content/component_checks.h"
#include "engine/content/content_document.h"
#include "engine/content/name_hints.h"
#include "engine/content/scene_checks.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Joined in front of content paths by FullPath and IsUnderRoot. SetRoot turns an empty string into
// ".", so the join has a real directory to start from.
std::string g_root = ".";
// While set, a path found in its texts or errors is answered from memory; a path in neither map is
// still read from disk.
std::shared_ptr<const ContentTexts> g_pinned;  // see ContentLoader::PinTexts

// What an id in a file names: an object entry or a component entry.
struct IdTarget {
  // CollectIds sets exactly one of object and component. Both point into the vectors of the parsed
  // document, so those vectors must not grow or move once ids have been gathered.
  const ObjectDoc* object = nullptr;
  const ComponentDoc* component = nullptr;
  std::string path;
};
using IdTable = std::map<std::string, IdTarget, std::less<>>;

// A parsed, resolved and checked file.
struct CheckedFile {
  // Shared because ObjectDoc::templateDoc in other files points at the same document, and the id
  // table and the builders hold raw pointers into it.
  std::shared_ptr<FileDoc> doc;
  IdTable ids;
  // True when the session's problem list did not grow while this file was parsed and checked.
  // Problems of templates first checked on the way count too. It stays false while the file is in
  // progress.
  bool ok = false;
  std::string readError;  // set when the file could not be read; users report it where they name it
  // What a copy of this template makes: the objects of its root entry, through the templates it
  // uses (saturating just above the limit), and the levels of children they span.
  std::uint64_t rootObjects = 0;
  // Saturates one above kMaxObjectDepth, as rootObjects does for its own limit, so files that use
  // this template still see that it is too large.
  int rootDepth = 0;
};

// Objects and components created from one file (one template copy has its own scope).
struct BuildScope {
  const CheckedFile* file = nullptr;
  // Keyed by the address of the document entry. Two copies of one template share the same entries,
  // so they need two scopes: in each, the same key leads to a different object.
  std::map<const ObjectDoc*, GameObject*> objects;
  std::map<const ComponentDoc*, Component*> components;
};

// A field value to write once every object of the load exists (references may point forward).
struct PendingField {
  // The pointers lead into the live component, the registry, the document and the Builder's
  // scopes; all of them must outlive the call to ApplyFields.
  Component* component = nullptr;
  const FieldInfo* field = nullptr;
  const FieldDoc* value = nullptr;
  BuildScope* scope = nullptr;  // the scope whose ids the value's references use
};

// Looks at the text alone and does not touch the disk; links are followed later by IsUnderRoot.
// Empty paths, a leading slash and backslashes anywhere are refused.
bool IsSafeRelativePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  // Whole path parts are compared, so "levels/a..b.json" passes, while "levels/../b.json" is
  // refused even though it would end up inside the root.
  for (const auto& part : fs::path(std::string(p)))
    if (part == "..") return false;
  return true;
}

std::string FullPath(const std::string& path) { return (fs::path(g_root) / path).string(); }

// A content file's text, read only when the file (after following links) is inside the project
// root: a link under content/ that points elsewhere is refused, like a path that leaves the root.
std::optional<std::string> ReadContentFile(const std::string& path, std::string* error) {
  // The root check comes before the pinned texts, so a path that leaves the root is refused even
  // if a pinned text exists under that name.
  if (!ContentLoader::IsUnderRoot(path, error)) return std::nullopt;
  if (g_pinned) {
    if (auto it = g_pinned->texts.find(path); it != g_pinned->texts.end()) return it->second;
    // A pinned error stands for a failed read: the file counts as unreadable with that message,
    // and the disk is not asked again.
    if (auto it = g_pinned->errors.find(path); it != g_pinned->errors.end()) {
      if (error) *error = it->second;
      return std::nullopt;
    }
  }
  return json_util::ReadWholeFile(FullPath(path), error);
}

// Everything a check or build of one load needs: the template cache, the cycle stack, problems.
class Session {
 public:
  // Checks compare the size of this list before and after their work to decide whether a file is
  // ok, so entries may be added during a check but not removed.
  std::vector<Problem> problems;
  /// When set (the validator), the component types' own rules (component_checks.h) run too; what
  /// they find goes to ruleProblems, which never makes a file unusable for the rest of the check.
  bool componentRules = false;
  std::vector<Problem> ruleProblems;

  template <class... A>
  void Add(ProblemId id, const std::string& file, const std::string& path, A&&... args) {
    problems.push_back(MakeProblem(id, file, path, std::forward<A>(args)...));
  }

  // Parses, resolves and checks a scene (from text). The result is ok when no problem was found.
  std::shared_ptr<CheckedFile> Scene(std::string_view text, const std::string& file) {
    // A scene is not pushed on stack_, so a template it uses directly is checked with an empty
    // stack and counts as one level deep. The scene is not put in cache_ either, which is why
    // builders must register it themselves.
    auto checked = std::make_shared<CheckedFile>();
    checked->doc = std::make_shared<FileDoc>();
    std::size_t before = problems.size();
    ParseSceneText(text, file, *checked->doc, problems);
    // Runs even after the parser has reported problems, so one pass over the file also lists the
    // problems in the parts that could be read.
    Finish(*checked);
    checked->ok = problems.size() == before;
    return checked;
  }

  // True (after reporting it at `file`/`path`) when using one more template here would nest
  // templates deeper than the limit; the chain of files in progress is the stack.
  bool TemplateTooDeep(const std::string& file, const std::string& path) {
    // The stack holds the template files now being checked, and the next one would be one deeper.
    // At a stack size equal to the limit the use is refused, and the message names the limit plus
    // one.
    if (stack_.size() < ContentLoader::kMaxTemplateDepth) return false;
    Add(ProblemId::OutOfRange, file, path, fmt::format("a template used {} templates deep", stack_.size() + 1),
        fmt::format("templates inside templates at most {} deep", ContentLoader::kMaxTemplateDepth));
    return true;
  }

  // A template by path, parsed, resolved and checked once per session.
  std::shared_ptr<CheckedFile> Template(const std::string& path) {
    // A hit may be a template that failed earlier: its own problems are not listed a second time,
    // but each entry that uses it still gets its ok value of false and reports that at its own
    // path.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    auto checked = std::make_shared<CheckedFile>();
    cache_[path] = checked;  // present while in progress, so prefab fields that name it stop here
    checked->doc = std::make_shared<FileDoc>();
    std::size_t before = problems.size();
    std::string error;
    auto text = ReadContentFile(path, &error);
    if (!text) {
      // The parser did not run, so the file name is filled in here. No problem is added: the
      // caller knows where the template was named and reports readError at that place.
      checked->doc->file = path;
      checked->readError = error.empty() ? "cannot read it" : error;
      return checked;
    }
    {
      // The path stays on the stack while the nested templates are resolved, which is how Resolve
      // and PrefabValue notice a template that leads back to itself. Push and pop must stay paired
      // around both calls.
      stack_.push_back(path);
      ParseTemplateText(*text, path, *checked->doc, problems);
      Finish(*checked);
      stack_.pop_back();
    }
    checked->ok = problems.size() == before;
    return checked;
  }

  // Checks a template text that is not (yet) addressed by path, e.g. for the validator.
  std::shared_ptr<CheckedFile> TemplateText(std::string_view text, const std::string& file) {
    auto checked = std::make_shared<CheckedFile>();
    checked->doc = std::make_shared<FileDoc>();
    std::size_t before = problems.size();
    // Pushed under the given name so that a template naming itself is recognised through the
    // stack, since the cache entry is added only after the check.
    stack_.push_back(file);
    ParseTemplateText(text, file, *checked->doc, problems);
    Finish(*checked);
    stack_.pop_back();
    checked->ok = problems.size() == before;
    // An entry already cached under this name is kept, because emplace does not replace.
    cache_.emplace(file, checked);
    return checked;
  }

  // ---- Value conversion: checks `v` against a declared type and, when `out` is set, writes it.
  struct Ctx {
    // Supplies both the file name for problems and the id table for references, so a value must be
    // converted with the context of the file it was written in, not of the file it is applied to.
    const CheckedFile* file;
    BuildScope* scope;  // null: check only
  };

  // One value of a declared type: the kind's own rule below.
  bool Value(const TypeDesc& t, const json& v, const std::string& path, void* out, const Ctx& c) {
    // Used twice for a value: with a null `out` during the check, then with the field's address
    // when ApplyFields writes it. `out` must point at storage of exactly the type that `kind`
    // names, because the rules below cast it without a test.
    switch (t.kind) {
      case FieldKind::Bool: return BoolValue(v, path, out, c);
      case FieldKind::Int: return IntValue(v, path, out, c);
      case FieldKind::Float: return FloatValue(v, path, out, c);
      case FieldKind::Double: return DoubleValue(v, path, out, c);
      case FieldKind::String: return StringValue(v, path, out, c);
      case FieldKind::Vector2:
      case FieldKind::Vector3:
      case FieldKind::Vector4:
      case FieldKind::Color: return VectorValue(t.kind, v, path, out, c);
      case FieldKind::Quaternion: return QuaternionValue(v, path, out, c);
      case FieldKind::Gradient: return GradientValue(v, path, static_cast<Gradient*>(out), c);
      case FieldKind::Enum: return EnumValue(t, v, path, out, c);
      case FieldKind::ObjectRef: return RefValue(t, v, path, out, c);
      case FieldKind::Prefab: return PrefabValue(v, path, out, c);
      case FieldKind::List: return ListValue(t, v, path, out, c);
      case FieldKind::Struct: return StructValue(t, v, path, out, c);
    }
    // The switch has no default, so compilers that warn about unhandled enumerators can point at a
    // new kind; this return covers a value outside the enumeration.
    return false;
  }

  // Reports that `v` at `path` is not what the field takes; false.
  bool Wrong(const json& v, const std::string& path, const Ctx& c, const std::string& expected) {
    Add(ProblemId::FieldType, c.file->doc->file, path, expected, json_util::Describe(v));
    return false;
  }

  // n numbers in an array into dst; false (dst untouched) for anything else.
  static bool Floats(const json& v, std::size_t n, float* dst) {
    // The size and all elements are tested before the first write. VectorValue depends on this
    // when it tries three numbers and then four on the same buffer.
    if (!v.is_array() || v.size() != n || !std::all_of(v.begin(), v.end(), json_util::IsFloat)) return false;
    for (std::size_t i = 0; i < n; ++i) dst[i] = v[i].get<float>();
    return true;
  }

  bool BoolValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    if (!v.is_boolean()) return Wrong(v, path, c, "true or false");
    if (out) *static_cast<bool*>(out) = v.get<bool>();
    return true;
  }

  bool IntValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    // Unsigned and signed values are compared in their own 64-bit type, so nothing wraps before
    // the test. 3000000000 is above INT_MAX and is refused, -5 takes the signed branch and passes,
    // and 5.0 fails at once because JSON holds it as a floating-point number.
    bool fits = v.is_number_integer() &&
                (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                        : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX);
    if (!fits) return Wrong(v, path, c, "a whole number (32-bit)");
    if (out) *static_cast<int*>(out) = v.get<int>();
    return true;
  }

  bool FloatValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    // Splits two failures for the reader: a number that IsFloat refuses gets the range message,
    // while a string or an object gets the plain one below.
    if (v.is_number() && !json_util::IsFloat(v))
      return Wrong(v, path, c, "a number within the 32-bit float range (about 3.4e38)");
    if (!json_util::IsFloat(v)) return Wrong(v, path, c, "a number");
    if (out) *static_cast<float*>(out) = v.get<float>();
    return true;
  }

  bool DoubleValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    // Whole numbers are accepted too: is_number holds for 3 as well as 3.5, and get converts both
    // to double.
    if (!v.is_number() || !std::isfinite(v.get<double>())) return Wrong(v, path, c, "a number");
    if (out) *static_cast<double*>(out) = v.get<double>();
    return true;
  }

  bool StringValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    if (!v.is_string()) return Wrong(v, path, c, "a string");
    if (out) *static_cast<std::string*>(out) = v.get<std::string>();
    return true;
  }

  // Vectors of two, three or four numbers, and colours of three or four (alpha 1 when left out).
  bool VectorValue(FieldKind kind, const json& v, const std::string& path, void* out, const Ctx& c) {
    // The last element starts at 1 for the sake of colours: [0.5, 0, 0] fills three places and
    // leaves alpha at 1. The vector kinds read just the places they filled.
    float x[4] = {0, 0, 0, 1};
    switch (kind) {
      case FieldKind::Vector2:
        if (!Floats(v, 2, x)) return Wrong(v, path, c, "an array of two numbers [x, y]");
        if (out) *static_cast<Vector2*>(out) = Vector2(x[0], x[1]);
        return true;
      case FieldKind::Vector3:
        if (!Floats(v, 3, x)) return Wrong(v, path, c, "an array of three numbers [x, y, z]");
        if (out) *static_cast<Vector3*>(out) = Vector3(x[0], x[1], x[2]);
        return true;
      case FieldKind::Vector4:
        if (!Floats(v, 4, x)) return Wrong(v, path, c, "an array of four numbers [x, y, z, w]");
        if (out) *static_cast<Vector4*>(out) = Vector4(x[0], x[1], x[2], x[3]);
        return true;
      default:
        // The first failed attempt leaves x as it was, so a four-number colour starts again from
        // the defaults. The default branch is reached for Color alone, as Value sends four kinds
        // here and three have their own case.
        if (!Floats(v, 3, x) && !Floats(v, 4, x)) return Wrong(v, path, c, "a colour [r, g, b] or [r, g, b, a]");
        if (out) *static_cast<Color*>(out) = Color(x[0], x[1], x[2], x[3]);
        return true;
    }
  }

  // Euler degrees [x, y, z], or a quaternion object normalised on reading.
  bool QuaternionValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    // Left without initial values: it is read only after Floats has filled the three places.
    float x[4];
    if (Floats(v, 3, x)) {
      if (out) *static_cast<Quaternion*>(out) = Quaternion::Euler(x[0], x[1], x[2]);
      return true;
    }
    auto number = [](const json& n) { return json_util::IsFloat(n); };
    // A size of four together with the four named members rules out additional members, so an
    // object with x, y, z, w and a fifth entry is refused.
    if (v.is_object() && v.size() == 4 && v.contains("x") && v.contains("y") && v.contains("z") && v.contains("w") &&
        number(v["x"]) && number(v["y"]) && number(v["z"]) && number(v["w"])) {
      float q[4] = {v["x"].get<float>(), v["y"].get<float>(), v["z"].get<float>(), v["w"].get<float>()};
      // In double: the squares of large components would overflow a float.
      const double len =
          std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
      // Guards the divisions below against a length at or near zero. For x, y, z of 0 and w of 2,
      // len is 2 and the stored quaternion is (0, 0, 0, 1).
      if (len < 1e-6) return Wrong(v, path, c, "a quaternion of non-zero length");
      if (out)
        *static_cast<Quaternion*>(out) =
            Quaternion(float(q[0] / len), float(q[1] / len), float(q[2] / len), float(q[3] / len));
      return true;
    }
    return Wrong(v, path, c, "Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}");
  }

  bool EnumValue(const TypeDesc& t, const json& v, const std::string& path, void* out, const Ctx& c) {
    // The registry may not know the enum. Without names no string can be matched, so the field
    // type itself is reported, not the value.
    const EnumInfo* info = t.enumInfo();
    if (!info) {
      Add(ProblemId::UnsupportedFieldType, c.file->doc->file, path, path,
          t.displayName() + " (an enum without registered names)");
      return false;
    }
    std::vector<std::string> names;
    for (const auto& [n, value] : info->values) names.push_back(n);
    std::int64_t value = 0;
    // The value must be a name given as a string; a number is refused even when it equals a
    // registered value. ValueOf fills `value`, and the type's own enumWrite stores it, because the
    // enum's real type is not known here.
    if (!v.is_string() || !info->ValueOf(v.get<std::string>(), value))
      return Wrong(v, path, c, "one of " + json_util::QuoteList(names) + " (" + info->name + ")");
    if (out) t.enumWrite(out, value);
    return true;
  }

  // A template path (or null): checked once per session when only checking, loaded when building.
  bool PrefabValue(const json& v, const std::string& path, void* out, const Ctx& c) {
    // The check goes through this session's cache and creates nothing, while the build goes
    // through LoadTemplate and its process-wide cache. The path rule is applied in both modes
    // before either cache is used.
    const std::string& f = c.file->doc->file;
    if (v.is_null()) {
      if (out) *static_cast<PrefabRef*>(out) = PrefabRef{};
      return true;
    }
    if (!v.is_string()) return Wrong(v, path, c, "a template path (a string) or null");
    std::string p = v.get<std::string>();
    if (!IsSafeRelativePath(p)) {
      Add(ProblemId::MissingTemplate, f, path, p, "template paths are relative to the project root and may not leave it");
      return false;
    }
    if (!out) {
      // A template whose field names itself (a spawner of its own kind) is being checked now;
      // its problems are reported where it is checked.
      if (std::find(stack_.begin(), stack_.end(), p) != stack_.end()) return true;
      // A template already in the cache was checked at its own depth, so naming it again opens no
      // further level and the limit is not tested.
      if (!cache_.count(p) && TemplateTooDeep(f, path)) return false;
      auto tpl = Template(p);
      if (!tpl->ok) {
        Add(ProblemId::MissingTemplate, f, path, p, TemplateFailure(*tpl));
        return false;
      }
      return true;
    }
    // LoadTemplate runs a session of its own and reports into this separate list, which is then
    // moved over so that the caller of the build sees those problems.
    std::vector<Problem> loadProblems;
    GameObject* obj = ContentLoader::LoadTemplate(p, loadProblems);
    for (auto& lp : loadProblems) problems.push_back(std::move(lp));
    auto* ref = static_cast<PrefabRef*>(out);
    // The path is kept even when loading failed and `object` is null. Fields that name the same
    // path share the one cached object as long as the cache holds it.
    ref->path = p;
    ref->object = obj;
    return obj != nullptr;
  }

  // Every element, each reported at its own index.
  bool ListValue(const TypeDesc& t, const json& v, const std::string& path, void* out, const Ctx& c) {
    if (!v.is_array()) return Wrong(v, path, c, "an array of " + (t.element ? t.element->displayName() : "values"));
    // Sized once before the loop, so the addresses from listAt stay valid while the elements are
    // written, and an empty array empties the list.
    if (out) t.listResize(out, v.size());
    bool ok = true;
    // Value stands on the left of && so that it runs for each element even after one has failed.
    // With the operands swapped, the first bad element would hide problems in later ones.
    for (std::size_t i = 0; i < v.size(); ++i)
      ok = Value(*t.element, v[i], JsonPointerJoin(path, i), out ? t.listAt(out, i) : nullptr, c) && ok;
    return ok;
  }

  // A registered struct's fields by name; an unknown name is reported with a hint.
  bool StructValue(const TypeDesc& t, const json& v, const std::string& path, void* out, const Ctx& c) {
    const std::string& f = c.file->doc->file;
    const ClassInfo* info = t.structInfo();
    if (!info) {
      Add(ProblemId::UnsupportedFieldType, f, path, path, t.displayName() + " (a struct that is not registered)");
      return false;
    }
    if (!v.is_object()) return Wrong(v, path, c, "an object of " + info->name + " fields");
    bool ok = true;
    // Walks what the file gives, not what the struct declares, so a field left out is not written
    // and keeps the value it already has.
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string p = JsonPointerJoin(path, it.key());
      const FieldInfo* field = info->FindField(it.key());
      if (!field) {
        Add(ProblemId::UnknownField, f, p, it.key(), info->name, FieldHint(*info, it.key()));
        ok = false;
        continue;
      }
      // As for lists, the conversion comes before `&& ok`, so later fields are still checked after
      // a failure.
      ok = Value(*field->type, *it, p, out ? field->AddressInStruct(out) : nullptr, c) && ok;
    }
    return ok;
  }

  static std::string TemplateFailure(const CheckedFile& tpl) {
    // No read error means the template was read and its own problems are in the list already, so
    // the message only points there.
    if (tpl.readError.empty()) return "it has problems (listed with its file name)";
    return "cannot read it under the project root (" + tpl.readError + ")";
  }

  // "did you mean ...?" or the list of the type's fields (its own and its bases').
  static std::string FieldHint(const ClassInfo& info, std::string_view name) {
    std::vector<std::string> names;
    for (const FieldInfo* field : info.AllFields()) names.push_back(field->name);
    if (names.empty()) return "this type has no fields content files can set";
    return NameHint(name, names, "fields");
  }

  // Components an entry will have, looking through template copies to the template's root (a
  // copy's own components come after the template's).
  static std::vector<const ComponentDoc*> ComponentsOf(const ObjectDoc& o) {
    // Lists the template's components first, in the order in which Builder::Object adds them. With
    // two on the template's root and one on the copy, the copy's own comes third. RefValue and the
    // override check pick the first match, so this order has to follow the build.
    std::vector<const ComponentDoc*> out;
    if (o.templateDoc && !o.templateDoc->objects.empty()) out = ComponentsOf(o.templateDoc->objects[0]);
    for (const auto& c : o.components) out.push_back(&c);
    return out;
  }

  bool RefValue(const TypeDesc& t, const json& v, const std::string& path, void* out, const Ctx& c) {
    const std::string& f = c.file->doc->file;
    if (v.is_null()) {
      if (out) t.setRef(out, nullptr);
      return true;
    }
    // A Transform cannot be written as a component entry, since ComponentClass refuses it. A field
    // of this type is therefore served through the id of an object.
    const bool wantsTransform = t.target == std::type_index(typeid(Transform));
    const ClassInfo* want = t.refClass();
    // Worded once for use in several messages. The order matters: a game object field or a
    // Transform field is named as such before any registered class is considered.
    std::string wantName = t.refIsGameObject ? "a game object"
                           : wantsTransform  ? "a Transform"
                           : want            ? "a " + want->name
                                             : "an object";
    if (!v.is_object() || v.size() != 1 || !v.contains("ref") ||
        !(v["ref"].is_string() || v["ref"].is_number_integer())) {
      Add(ProblemId::FieldType, f, path, "a reference {\"ref\": ID} to " + wantName + ", or null",
          json_util::Describe(v));
      return false;
    }
    const json& idValue = v["ref"];
    // Ids are looked up as text, so {"ref": 7} and {"ref": "7"} both search for the key 7.
    std::string id = idValue.is_string() ? idValue.get<std::string>() : idValue.dump();
    // The table covers one file. A scene cannot name an id inside a template by this route, and a
    // template cannot name one in the scene that uses it.
    auto it = c.file->ids.find(id);
    if (it == c.file->ids.end()) {
      Add(ProblemId::DanglingReference, f, JsonPointerJoin(path, "ref"), idValue.dump());
      return false;
    }
    const IdTarget& target = it->second;
    auto matches = [&](const ComponentDoc& comp) {
      // With a known class, a component of that class or a derived one matches. Without one, any
      // registered component matches, unless the field wants a game object or a Transform.
      const ClassInfo* info = Registry::Find(comp.type);
      if (!info) return false;
      if (want) return info->IsA(*want);
      return !t.refIsGameObject && !wantsTransform && !info->isStruct;
    };
    if (target.component) {
      // A component id is not turned into its object: a field for a game object or a Transform
      // needs the object's own id.
      if (t.refIsGameObject || wantsTransform || !matches(*target.component)) {
        Add(ProblemId::ReferenceKind, f, JsonPointerJoin(path, "ref"), idValue.dump(), wantName,
            "a " + target.component->type);
        return false;
      }
      if (out) {
        // Looked up in the scope of the copy being built, so a reference inside a template reaches
        // that copy's component. A component that was not created reads as null and the write is
        // given up.
        Component* comp = c.scope->components[target.component];
        if (!comp || !t.setRef(out, comp)) return false;
      }
      return true;
    }
    // The id names an object: the object itself, its transform, or its first component of the type.
    if (!t.refIsGameObject && !wantsTransform) {
      // The same question the build asks of the live object below, answered from the documents so
      // that it works before anything exists. Components that come from a template count.
      auto comps = ComponentsOf(*target.object);
      if (std::none_of(comps.begin(), comps.end(), [&](const ComponentDoc* cd) { return matches(*cd); })) {
        Add(ProblemId::ReferenceKind, f, JsonPointerJoin(path, "ref"), idValue.dump(), wantName,
            "an object without one");
        return false;
      }
    }
    if (out) {
      GameObject* obj = c.scope->objects[target.object];
      if (!obj) return false;
      if (t.refIsGameObject) return t.setRef(out, obj);
      if (wantsTransform) return t.setRef(out, obj->transform());
      // Starts at 1, like the scan in Builder::Object, and so passes over index 0; a Transform
      // field has been served by the line above. The first component the type accepts wins, so the
      // order of components decides between two candidates.
      for (int i = 1; i < obj->componentCount(); ++i)
        if (Component* comp = obj->GetComponentAt(i); comp && t.accepts(comp)) return t.setRef(out, comp);
      return false;
    }
    return true;
  }

  bool GradientValue(const json& v, const std::string& path, Gradient* out, const Ctx& c) {
    const std::string& f = c.file->doc->file;
    const char* expected = "a gradient {\"colorKeys\": [{\"color\": [r, g, b], \"time\": t}], "
                           "\"alphaKeys\": [{\"alpha\": a, \"time\": t}]} or two colours [[r, g, b, a], [r, g, b, a]]";
    // Three numbers leave the fourth channel at 1, so [1, 0, 0] becomes an opaque red. The size is
    // tested first because the loop writes into an array of four.
    auto colour = [](const json& x, Color& col) {
      if (!x.is_array() || (x.size() != 3 && x.size() != 4)) return false;
      float ch[4] = {0, 0, 0, 1};
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!json_util::IsFloat(x[i])) return false;
        ch[i] = x[i].get<float>();
      }
      col = Color(ch[0], ch[1], ch[2], ch[3]);
      return true;
    };
    // Filled aside and moved to `out` at the end, so a gradient that fails halfway does not leave
    // part of its keys in the field.
    Gradient g;
    if (v.is_array() && v.size() == 2) {
      Color a, b;
      if (!colour(v[0], a) || !colour(v[1], b)) {
        Add(ProblemId::FieldType, f, path, expected, json_util::Describe(v));
        return false;
      }
      g = Gradient::FromTo(a, b);
    } else if (v.is_object()) {
      // Unknown members are looked for before the keys are read, so a misspelt "colourKeys" is
      // reported at its own path and not taken as a missing, optional member.
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() != "colorKeys" && it.key() != "alphaKeys") {
          Add(ProblemId::UnknownMember, f, JsonPointerJoin(path, it.key()), it.key(), "\"colorKeys\" or \"alphaKeys\"");
          return false;
        }
      }
      // A missing member counts as success and adds no keys, so an object with just one of the two
      // lists, or with neither, is accepted. `each` runs after "time" has been tested, so it may
      // read the time without a check of its own.
      auto keys = [&](const char* member, auto each) {
        auto it = v.find(member);
        if (it == v.end()) return true;
        if (!it->is_array()) return false;
        for (const auto& k : *it) {
          if (!k.is_object() || !k.contains("time") || !json_util::IsFloat(k["time"])) return false;
          if (!each(k)) return false;
        }
        return true;
      };
      bool ok = keys("colorKeys", [&](const json& k) {
        Color col;
        // The size test rejects additional members: "color" is tested here and "time" was tested
        // by the caller, which makes two.
        if (!k.contains("color") || !colour(k["color"], col) || k.size() != 2) return false;
        g.colorKeys.push_back({col, k["time"].get<float>()});
        return true;
      });
      // The alpha keys are skipped once the colour keys have failed, and either failure leads to
      // the one report below, so a bad gradient gives a single problem.
      ok = ok && keys("alphaKeys", [&](const json& k) {
        if (!k.contains("alpha") || !json_util::IsFloat(k["alpha"]) || k.size() != 2) return false;
        g.alphaKeys.push_back({k["alpha"].get<float>(), k["time"].get<float>()});
        return true;
      });
      if (!ok) {
        Add(ProblemId::FieldType, f, path, expected, json_util::Describe(v));
        return false;
      }
    } else {
      Add(ProblemId::FieldType, f, path, expected, json_util::Describe(v));
      return false;
    }
    if (out) *out = std::move(g);
    return true;
  }

 private:
  // Resolves templates, collects ids and checks components and fields of one parsed file.
  void Finish(CheckedFile& checked) {
    // The order of the passes matters. Resolve fills templateDoc, which the size count and the
    // checks look through, and ids are gathered for the whole file before CheckObject so that a
    // reference may name an entry further down.
    FileDoc& doc = *checked.doc;
    for (auto& o : doc.objects) Resolve(doc, o);
    CheckSize(checked);
    for (const auto& o : doc.objects) CollectIds(doc, o, checked.ids);
    // The null scope marks this as a check: Value gets no output address from CheckFields and so
    // never looks for live objects.
    Ctx c{&checked, nullptr};
    for (const auto& o : doc.objects) CheckObject(o, c);
  }

  void Resolve(FileDoc& doc, ObjectDoc& o) {
    if (!o.templatePath.empty()) {
      std::string at = JsonPointerJoin(o.path, "template");
      if (!IsSafeRelativePath(o.templatePath)) {
        Add(ProblemId::MissingTemplate, doc.file, at, o.templatePath,
            "template paths are relative to the project root and may not leave it");
      } else if (std::find(stack_.begin(), stack_.end(), o.templatePath) != stack_.end()) {
        std::string chain;
        // The chain starts at the repeated template and leaves out the files that led to it. With
        // scene.json using a.json, a.json using b.json and b.json using a.json, it reads "a.json
        // -> b.json -> a.json".
        auto from = std::find(stack_.begin(), stack_.end(), o.templatePath);
        for (auto s = from; s != stack_.end(); ++s) chain += *s + " -> ";
        chain += o.templatePath;
        Add(ProblemId::CyclicTemplate, doc.file, at, chain);
      } else if (!cache_.count(o.templatePath) && TemplateTooDeep(doc.file, at)) {
        // reported
      } else {
        // templateDoc is set for a template that checked ok and stays null otherwise. An entry
        // with a failed template is then treated as a plain entry by the later passes, and its
        // overrides are not checked against a document that may be incomplete.
        auto tpl = Template(o.templatePath);
        if (tpl->ok)
          o.templateDoc = tpl->doc;
        else
          Add(ProblemId::MissingTemplate, doc.file, at, o.templatePath, TemplateFailure(*tpl));
      }
    }
    for (auto& child : o.children) Resolve(doc, child);
  }

  // Objects an entry makes, through template copies, counted up to just above the limit (a few
  // templates that each use the one before twice would otherwise make billions).
  std::uint64_t ExpandedCount(const ObjectDoc& o) const {
    // One above the limit is enough to tell "too many" from "just enough". Cutting the sum there
    // after each child keeps it far from overflow, even when templates double the count at every
    // level.
    constexpr std::uint64_t cap = ContentLoader::kMaxSceneObjects + 1;
    if (o.templateDoc) {
      // Takes the count the template's own CheckSize stored, without walking the template again.
      // An entry whose two children are copies of a template of three objects counts 1 + 3 + 3 =
      // 7.
      auto it = cache_.find(o.templatePath);
      return it == cache_.end() ? 1 : it->second->rootObjects;
    }
    std::uint64_t n = 1;
    for (const auto& child : o.children) n = std::min(n + ExpandedCount(child), cap);
    return n;
  }
  // Levels of objects an entry spans, through template copies (itself is one).
  int ExpandedDepth(const ObjectDoc& o) const {
    if (o.templateDoc) {
      auto it = cache_.find(o.templatePath);
      return it == cache_.end() ? 1 : it->second->rootDepth;
    }
    // An entry without children gives 0 + 1 = 1 level. A copy answers above with its template's
    // depth, so it adds no level of its own.
    int deepest = 0;
    for (const auto& child : o.children) deepest = std::max(deepest, ExpandedDepth(child));
    return std::min(deepest + 1, ContentLoader::kMaxObjectDepth + 1);
  }
  // The path of the entry below `o` at which the objects made pass `budget`: the copy whose
  // template makes too many, or the child whose own entries do.
  std::string WhereCountCrosses(const ObjectDoc& o, std::uint64_t budget) const {
    if (o.templateDoc) return JsonPointerJoin(o.path, "template");
    // The entry itself uses one of the budget. With a budget of 10 and children that make 4 and 8,
    // the first brings the use to 5, and 5 + 8 = 13 goes over, so the search continues in the
    // second child with 5 left.
    std::uint64_t used = 1;
    for (const auto& child : o.children) {
      const std::uint64_t n = ExpandedCount(child);
      if (used + n > budget) return WhereCountCrosses(child, budget - used);
      used += n;
    }
    return o.path;
  }
  // The path of the entry below `o` that is the first too deep, `budget` levels being left.
  std::string WhereDepthCrosses(const ObjectDoc& o, int budget) const {
    if (o.templateDoc) return JsonPointerJoin(o.path, "template");
    if (budget <= 1) return o.path;
    for (const auto& child : o.children)
      if (ExpandedDepth(child) > budget - 1) return WhereDepthCrosses(child, budget - 1);
    return o.path;
  }
  // The bounds on what one file expands to, so a load can neither exhaust memory nor recurse
  // without end: reported at the entry that goes over.
  void CheckSize(CheckedFile& checked) {
    const FileDoc& doc = *checked.doc;
    std::uint64_t total = 0;
    for (const auto& o : doc.objects) {
      // The count from before this entry shows whether the limit is crossed here. Once the total
      // is over, later root entries do not meet the second half of the test, so the file gets one
      // report about its count.
      const std::uint64_t before = total;
      total = std::min(total + ExpandedCount(o), ContentLoader::kMaxSceneObjects + 1);
      const std::string at = o.templateDoc ? JsonPointerJoin(o.path, "template") : o.path;
      if (total > ContentLoader::kMaxSceneObjects && before <= ContentLoader::kMaxSceneObjects) {
        Add(ProblemId::OutOfRange, doc.file, WhereCountCrosses(o, ContentLoader::kMaxSceneObjects - before),
            fmt::format("the object count (over {} here)", ContentLoader::kMaxSceneObjects),
            fmt::format("at most {} objects in a scene or template, counting the objects of every template copy",
                        ContentLoader::kMaxSceneObjects));
      }
      // Depth does not add up over root entries, so each is tested by itself and may bring its own
      // report.
      if (ExpandedDepth(o) > ContentLoader::kMaxObjectDepth) {
        Add(ProblemId::OutOfRange, doc.file, WhereDepthCrosses(o, ContentLoader::kMaxObjectDepth),
            "the nesting depth of children through templates",
            fmt::format("at most {} levels of objects, counting the levels inside template copies",
                        ContentLoader::kMaxObjectDepth));
      }
    }
    // A template has one root, so the first entry describes what a copy makes. The values are
    // stored even when over the limit, and are read by ExpandedCount and ExpandedDepth for files
    // that use this one.
    if (!doc.objects.empty()) {
      checked.rootObjects = ExpandedCount(doc.objects.front());
      checked.rootDepth = ExpandedDepth(doc.objects.front());
    }
  }

  void CollectIds(const FileDoc& doc, const ObjectDoc& o, IdTable& ids) {
    // Objects and components share one table, so an object and a component may not have the same
    // id. On a duplicate the first entry stays, later references resolve to it, and the report at
    // the second gives the first one's path.
    auto add = [&](const std::optional<std::string>& id, const std::string& path, IdTarget target) {
      if (!id) return;
      target.path = path;
      auto [it, inserted] = ids.emplace(*id, target);
      if (!inserted) Add(ProblemId::DuplicateId, doc.file, JsonPointerJoin(path, "id"), *id, it->second.path);
    };
    add(o.id, o.path, IdTarget{&o, nullptr, {}});
    for (const auto& comp : o.components) add(comp.id, comp.path, IdTarget{nullptr, &comp, {}});
    // Descends into the file's own children and not into templateDoc, so two copies of a template
    // do not clash over the ids inside it.
    for (const auto& child : o.children) CollectIds(doc, child, ids);
  }

  // The class for a component entry, or nullptr after reporting why it cannot be used.
  const ClassInfo* ComponentClass(const std::string& file, const std::string& path, const std::string& type) {
    const ClassInfo* info = Registry::Find(type);
    // Tested before the registry result is used, so a Transform entry gets the advice about the
    // "transform" member and not a general refusal.
    if (type == "Transform") {
      Add(ProblemId::UnknownComponentType, file, path, type,
          "every object has exactly one Transform; set it with the object's \"transform\" member");
      return nullptr;
    }
    // addTo is what makes a type usable from a file, and the Builder calls it later. A registered
    // type without it is explained below, and a struct ends up with the unknown types.
    if (info && !info->isStruct && info->addTo) return info;
    if (info && !info->isStruct) {
      Add(ProblemId::UnknownComponentType, file, path, type,
          info->isAbstract ? "it is an abstract base; use one of the types derived from it"
                           : "it cannot be added to an object from a content file");
      return nullptr;
    }
    std::vector<std::string> names;
    // Offers only types that would pass the test above, so the hint does not suggest a name that
    // is refused in turn.
    for (const ClassInfo* c : Registry::Classes())
      if (!c->isStruct && c->addTo) names.push_back(c->name);
    Add(ProblemId::UnknownComponentType, file, path, type, NameHint(type, names, "component types"));
    return nullptr;
  }

  void CheckFields(const ClassInfo& info, const std::vector<FieldDoc>& fields, const Ctx& c) {
    // A bad field does not end the loop: the rest are still checked, so one run lists the problems
    // of the whole entry.
    for (const FieldDoc& fd : fields) {
      const FieldInfo* field = info.FindField(fd.name);
      if (!field) {
        Add(ProblemId::UnknownField, c.file->doc->file, fd.path, fd.name, info.name, FieldHint(info, fd.name));
        continue;
      }
      // The container overwrites these when the scene starts, so a value in the file would be lost.
      if (field->markers != FieldMarker::None) {
        Add(ProblemId::InjectedField, c.file->doc->file, fd.path, fd.name,
            field->Has(In) ? "In" : field->Has(Get) ? "Get" : "GetChild");
        continue;
      }
      // The null output makes this a check. The result is not needed, since the problem list
      // already decides whether the file is ok.
      Value(*field->type, *fd.value, fd.path, nullptr, c);
    }
  }

  // The component type names of the object a {"ref": ID} of this file names (for a component id,
  // of the object that holds it).
  std::optional<std::vector<std::string>> ReferencedTypes(const json& v, const Ctx& c) const {
    // Returns nullopt without a report for anything it cannot resolve, because RefValue gives the
    // report when the same field is checked.
    if (!v.is_object() || !v.contains("ref")) return std::nullopt;
    const json& idValue = v["ref"];
    if (!idValue.is_string() && !idValue.is_number_integer()) return std::nullopt;
    std::string id = idValue.is_string() ? idValue.get<std::string>() : idValue.dump();
    auto it = c.file->ids.find(id);
    if (it == c.file->ids.end()) return std::nullopt;
    const ObjectDoc* owner = it->second.object;
    // The id table does not record which object holds a component, so the object tree is searched
    // for the entry with the same address. This works because the table points into this very
    // document.
    if (!owner && it->second.component) {
      std::function<const ObjectDoc*(const ObjectDoc&)> find = [&](const ObjectDoc& o) -> const ObjectDoc* {
        for (const auto& comp : o.components)
          if (&comp == it->second.component) return &o;
        for (const auto& child : o.children)
          if (const ObjectDoc* hit = find(child)) return hit;
        return nullptr;
      };
      for (const auto& o : c.file->doc->objects)
        if ((owner = find(o)) != nullptr) break;
    }
    if (!owner) return std::nullopt;
    std::vector<std::string> types;
    for (const ComponentDoc* cd : ComponentsOf(*owner)) types.push_back(cd->type);
    return types;
  }

  // Runs the component type's own rules on one entry's values. `local` values use this file's ids.
  void RunRules(const std::string& type, const std::string& entryPath, std::vector<ComponentFields::Value> values,
                const Ctx& c) {
    // Types without rules leave here before the field view is built. Rules run for the validator's
    // checks, which set the flag; loads through this session leave it off.
    if (!componentRules || !ComponentChecks::Has(type)) return;
    const std::string& file = c.file->doc->file;
    ComponentFields fields(type, entryPath, std::move(values),
                           [this, &c](const json& v) { return ReferencedTypes(v, c); });
    // An issue without a field is placed on the entry. The results go to ruleProblems and not to
    // `problems`, so a broken rule does not turn a template's ok to false for the files that use
    // it.
    for (const ComponentIssue& issue : ComponentChecks::Run(fields))
      ruleProblems.push_back(MakeProblem(ProblemId::ComponentRule, file,
                                         issue.field.empty() ? entryPath : fields.PathOf(issue.field), type,
                                         issue.message));
  }

  void CheckObject(const ObjectDoc& o, const Ctx& c) {
    const std::string& file = c.file->doc->file;
    for (const auto& comp : o.components) {
      if (comp.type.empty()) continue;  // reported by the parser
      const ClassInfo* info = ComponentClass(file, JsonPointerJoin(comp.path, "type"), comp.type);
      if (info) CheckFields(*info, comp.fields, c);
      std::vector<ComponentFields::Value> values;
      for (const FieldDoc& fd : comp.fields) values.push_back({fd.name, fd.value, fd.path});
      // Runs even when CheckFields has reported something, but not for an unusable type, since no
      // component would be made from that entry.
      if (info) RunRules(comp.type, comp.path, std::move(values), c);
    }
    if (o.templateDoc) {
      for (const auto& ov : o.overrides) {
        // An empty objectPath gives the template's root. The search runs over documents, so its
        // choice of child must agree with the walk over live children in Builder::Object.
        const ObjectDoc* target = FindInTemplate(*o.templateDoc, ov.objectPath);
        if (!target) {
          std::string joined;
          for (const auto& n : ov.objectPath) joined += (joined.empty() ? "" : "/") + n;
          Add(ProblemId::BadOverride, file, JsonPointerJoin(ov.path, "object"), joined,
              "the template has no object at that path of child names");
          continue;
        }
        if (ov.component.empty()) continue;
        const ComponentDoc* comp = nullptr;
        // Takes the first component of exactly this type, as the Builder and the Viewer do. A
        // second component of the same type on the object cannot be reached by an override.
        for (const ComponentDoc* cd : ComponentsOf(*target))
          if (cd->type == ov.component) {
            comp = cd;
            break;
          }
        if (!comp) {
          Add(ProblemId::BadOverride, file, JsonPointerJoin(ov.path, "component"), ov.component,
              "that object of the template has no component of this type");
          continue;
        }
        // The context is that of the file holding the override, so a reference written in the
        // override is looked up among that file's ids, not the template's.
        if (const ClassInfo* info = Registry::Find(comp->type)) CheckFields(*info, ov.fields, c);
        // The copy's values: the template's own (reported at the override, since they live in
        // another file; their references use that file's ids, so they are not resolved here),
        // then the override's on top.
        std::vector<ComponentFields::Value> values;
        for (const FieldDoc& fd : comp->fields) values.push_back({fd.name, fd.value, ov.path, false});
        for (const FieldDoc& fd : ov.fields) values.push_back({fd.name, fd.value, fd.path});
        RunRules(comp->type, ov.path, std::move(values), c);
      }
    }
    for (const auto& child : o.children) CheckObject(child, c);
  }

 public:
  static std::string EntryName(const ObjectDoc& o) {
    // Order of precedence: the copy's name, then the name of the template's root, then the default
    // that the Builder gives to unnamed objects. Override paths are matched against this, so the
    // three must agree with the built names.
    if (o.name) return *o.name;
    if (o.templateDoc && !o.templateDoc->objects.empty()) return EntryName(o.templateDoc->objects[0]);
    return "GameObject";
  }

  // The entry at a path of child names below a template's root; looks through nested copies.
  static const ObjectDoc* FindInTemplate(const FileDoc& tpl, const std::vector<std::string>& names) {
    if (tpl.objects.empty()) return nullptr;
    // For each name, copies are first followed to the entry that holds the real children, then the
    // first child of that name is taken. The entry returned may itself be a copy, which is why
    // callers use ComponentsOf on it.
    const ObjectDoc* at = &tpl.objects[0];
    for (const auto& name : names) {
      while (at->templateDoc && !at->templateDoc->objects.empty()) at = &at->templateDoc->objects[0];
      const ObjectDoc* next = nullptr;
      for (const auto& child : at->children)
        if (EntryName(child) == name) {
          next = &child;
          break;
        }
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }

 private:
  // Owns the templates of this session. Entries stay until the session ends, so the templateDoc
  // pointers and the counts read from here remain valid during a build.
  std::map<std::string, std::shared_ptr<CheckedFile>> cache_;
  // Outermost file first. It serves both the test for cycles and the depth limit.
  std::vector<std::string> stack_;
};

// Creates the objects of checked files. Only called when the whole load checked clean.
// The checked file of each document a build meets: the scene's own, registered first, and the
// templates it uses, which the session's cache owns and which are looked up by path once.
class CheckedFiles {
 public:
  explicit CheckedFiles(Session& session) : session_(session) {}

  // Needed for the file a build starts from. A scene is not in the session's template cache, so
  // its document could not be found by Of.
  void Register(const std::shared_ptr<CheckedFile>& file) { files_[file->doc.get()] = file; }

  const CheckedFile* Of(const std::shared_ptr<const FileDoc>& doc) {
    auto it = files_.find(doc.get());
    if (it != files_.end()) return it->second.get();
    // The session has checked this template already, so this is a lookup by path; the result is
    // then remembered by document address.
    auto checked = session_.Template(doc->file);
    files_[doc.get()] = checked;
    return checked.get();
  }

  /// Every file met so far, to keep their documents alive.
  void AppendTo(std::vector<std::shared_ptr<const void>>& out) const {
    for (const auto& [doc, file] : files_) out.push_back(file);
  }

 private:
  Session& session_;
  std::map<const FileDoc*, std::shared_ptr<CheckedFile>> files_;
};

// Works in two phases: Object creates objects and components and notes the field values, then
// ApplyFields writes them. Callers register the file, open a scope for it, build its root entries
// in that scope and call ApplyFields last.
class Builder {
 public:
  Builder(Session& session, engine::Scene& scene) : session_(session), scene_(scene), files_(session) {}

  GameObject* Object(const ObjectDoc& d, BuildScope& scope, Transform* parent) {
    GameObject* go = nullptr;
    if (d.templateDoc) {
      // Each copy gets its own scope, so the references inside it lead to its own objects and not
      // to those of a sibling copy.
      BuildScope& inner = NewScope(FileOf(d.templateDoc));
      // Builds the template's root under the parent given for the copy. What follows is layered on
      // that object, so the copy's settings replace the template's.
      go = Object(d.templateDoc->objects[0], inner, parent);
      if (d.name) go->SetName(*d.name);
      ApplyCommon(d, *go);
      for (const auto& ov : d.overrides) {
        GameObject* target = go;
        for (const auto& name : ov.objectPath) {
          GameObject* next = nullptr;
          for (int i = 0; i < target->childCount(); ++i)
            if (target->GetChild(i)->name() == name) {
              next = target->GetChild(i);
              break;
            }
          target = next;
          if (!target) break;
        }
        const ClassInfo* info = Registry::Find(ov.component);
        if (!target || !info) continue;
        Component* comp = nullptr;
        // The class must be equal, not derived, which matches the comparison of type names in
        // CheckObject. The loop ends at the first hit.
        for (int i = 1; i < target->componentCount() && !comp; ++i)
          if (const ClassInfo* ci = Registry::ClassOf(*target->GetComponentAt(i)); ci == info)
            comp = target->GetComponentAt(i);
        if (!comp) continue;
        // Queued with the outer scope, because the ids in these values belong to the file that
        // holds the override. The template's own values were queued during the call above, so the
        // override is written later and wins.
        for (const auto& fd : ov.fields)
          if (const FieldInfo* field = info->FindField(fd.name)) pending_.push_back({comp, field, &fd, &scope});
      }
      // Comes after the overrides, so an override applies to the template's components and not to
      // those the copy adds.
      AddComponents(d, scope, *go);
    } else {
      go = GameObject::Create(d.name.value_or("GameObject"), &scene_);
      if (parent) go->transform()->SetParent(parent, false);
      ApplyCommon(d, *go);
      AddComponents(d, scope, *go);
      for (const auto& child : d.children) Object(child, scope, go->transform());
    }
    // For a copy this maps the copy's entry to the root object of its template, so a reference to
    // the copy's id reaches that object.
    scope.objects[&d] = go;
    return go;
  }

  // The entry's own components, in order, after any the object already has (a template copy's).
  void AddComponents(const ObjectDoc& d, BuildScope& scope, GameObject& go) {
    for (const auto& cd : d.components) {
      const ClassInfo* info = Registry::Find(cd.type);
      if (!info || !info->addTo) continue;
      Component* comp = info->addTo(go);
      if (!comp) continue;
      if (!cd.enabled) comp->SetEnabled(false);
      // Recorded so that RefValue can find the live component when a reference names this entry by
      // id.
      scope.components[&cd] = comp;
      for (const auto& fd : cd.fields)
        if (const FieldInfo* field = info->FindField(fd.name)) pending_.push_back({comp, field, &fd, &scope});
    }
  }

  // The returned reference is held through the recursion and stored in pending_, so it has to
  // survive later calls.
  BuildScope& NewScope(const CheckedFile* file) {
    scopes_.emplace_back();
    scopes_.back().file = file;
    return scopes_.back();
  }

  void Register(const std::shared_ptr<CheckedFile>& file) { files_.Register(file); }

  // Writes every field value, in file order (a copy's overrides come after the template's values).
  void ApplyFields() {
    // Uses the scope stored with each value, so values from a scene and from several template
    // copies can share one queue and still resolve their own references. Problems met here, such
    // as a prefab that fails to load, are added to the session's list.
    for (const auto& p : pending_) {
      Session::Ctx c{p.scope->file, p.scope};
      session_.Value(*p.field->type, *p.value->value, p.value->path, p.field->Address(*p.component), c);
    }
    pending_.clear();
  }

 private:
  static void ApplyCommon(const ObjectDoc& d, GameObject& go) {
    if (d.tag) go.SetTag(*d.tag);
    // Runs for the template's root and again for the copy. Members the copy does not set are
    // skipped, so it keeps the template's value for them.
    if (d.layer) go.SetLayer(*d.layer);
    if (d.transform.position) go.transform()->SetLocalPosition(*d.transform.position);
    if (d.transform.rotation) go.transform()->SetLocalRotation(*d.transform.rotation);
    if (d.transform.scale) go.transform()->SetLocalScale(*d.transform.scale);
    // An entry that does not mention "active" changes nothing. The next line is for a copy that
    // switches on what its template switched off.
    if (d.active && !*d.active) go.SetActive(false);
    if (d.active && *d.active && !go.activeSelf()) go.SetActive(true);
  }

  const CheckedFile* FileOf(const std::shared_ptr<const FileDoc>& doc) { return files_.Of(doc); }

  Session& session_;
  engine::Scene& scene_;
  CheckedFiles files_;
  // A deque, because adding at its end leaves references to existing elements valid; a vector
  // could move the scopes that pending_ points to.
  std::deque<BuildScope> scopes_;
  std::vector<PendingField> pending_;
};

// Builds the read-only view of a checked scene that scene checks see: the object tree the Builder
// would create (templates expanded, a copy's overrides on top, references resolved to objects), with
// every part of a template copy reported at the copy's entry in the scene file.
class Viewer {
 public:
  explicit Viewer(Session& session) : files_(session) {}

  void Register(const std::shared_ptr<CheckedFile>& file) { files_.Register(file); }

  struct Scope {
    const CheckedFile* file = nullptr;
    std::map<const ObjectDoc*, SceneObject*> objects;
    std::map<const ComponentDoc*, std::pair<SceneObject*, std::string>> components;
  };

  Scope& NewScope(const CheckedFile* file) {
    scopes_.emplace_back();
    scopes_.back().file = file;
    return scopes_.back();
  }

  // `at`: the copy's entry when inside a template copy, else empty (the entries' own paths).
  void Object(const ObjectDoc& d, Scope& scope, SceneObject& out, const std::string& at) {
    // The outermost copy decides the path. If a scene entry at /objects/2 copies a template that
    // itself contains a copy, the parts of both are reported at /objects/2, as paths inside
    // templates mean nothing in the scene file.
    const std::string& here = at.empty() ? d.path : at;
    if (d.templateDoc) {
      Scope& inner = NewScope(FileOf(d.templateDoc));
      // Follows the steps of Builder::Object in the same order: template root, name, common
      // members, overrides, added components. A change to one walk has to be made in the other, or
      // the view will differ from the built scene.
      Object(d.templateDoc->objects[0], inner, out, here);
      if (d.name) out.name = *d.name;
      Common(d, out);
      for (const auto& ov : d.overrides) {
        SceneObject* target = &out;
        for (const auto& name : ov.objectPath) {
          SceneObject* next = nullptr;
          for (SceneObject& c : target->children)
            if (c.name == name) {
              next = &c;
              break;
            }
          target = next;
          if (!target) break;
        }
        if (!target) continue;
        for (std::size_t i = 0; i < target->components.size(); ++i) {
          if (target->components[i].type != ov.component) continue;
          for (const auto& fd : ov.fields) {
            // Replaces the template's value under the same field name and clears any target. The
            // field is queued with the outer scope, since the override's ids belong to this file.
            target->components[i].fields[fd.name] = SceneField{fd.value, at.empty() ? fd.path : at, nullptr, {}};
            pending_.push_back({target, i, fd.name, &scope});
          }
          break;
        }
      }
      Components(d, scope, out, at);
    } else {
      out.name = d.name.value_or("GameObject");
      out.path = here;
      Common(d, out);
      Components(d, scope, out, at);
      for (const auto& child : d.children) {
        out.children.emplace_back();
        SceneObject& c = out.children.back();
        c.parent = &out;
        Object(child, scope, c, at);
      }
    }
    scope.objects[&d] = &out;
  }

  void KeepDocuments(std::vector<std::shared_ptr<const void>>& out) const {
    files_.AppendTo(out);
  }

  // References name objects and components of their own file's scope.
  void ResolveReferences() {
    // To be called once the whole tree has been filled, because a reference may name an object
    // that comes later. Values that are not references are passed over, so the queue can hold all
    // fields.
    for (const Pending& p : pending_) {
      SceneField& f = p.object->components[p.component].fields[p.field];
      if (f.value == nullptr || !f.value->is_object() || !f.value->contains("ref")) continue;
      const json& idValue = (*f.value)["ref"];
      if (!idValue.is_string() && !idValue.is_number_integer()) continue;
      const std::string id = idValue.is_string() ? idValue.get<std::string>() : idValue.dump();
      auto it = p.scope->file->ids.find(id);
      if (it == p.scope->file->ids.end()) continue;
      if (it->second.object) {
        auto o = p.scope->objects.find(it->second.object);
        if (o != p.scope->objects.end()) f.target = o->second;
      } else if (it->second.component) {
        auto c = p.scope->components.find(it->second.component);
        if (c != p.scope->components.end()) {
          // A component reference gives both its object and its type name; a reference to an
          // object sets the target alone.
          f.target = c->second.first;
          f.targetComponent = c->second.second;
        }
      }
    }
  }

 private:
  struct Pending {
    SceneObject* object;
    // An index and not a pointer, since the object's component list may still grow after the field
    // has been queued.
    std::size_t component;
    std::string field;
    Scope* scope;
  };

  void Components(const ObjectDoc& d, Scope& scope, SceneObject& out, const std::string& at) {
    for (const auto& cd : d.components) {
      SceneComponent sc;
      sc.type = cd.type;
      sc.enabled = cd.enabled;
      sc.path = at.empty() ? cd.path : at;
      for (const auto& fd : cd.fields) sc.fields[fd.name] = SceneField{fd.value, at.empty() ? fd.path : at, nullptr, {}};
      out.components.push_back(std::move(sc));
      const std::size_t index = out.components.size() - 1;
      for (const auto& fd : cd.fields) pending_.push_back({&out, index, fd.name, &scope});
      scope.components[&cd] = {&out, cd.type};
    }
  }

  static void Common(const ObjectDoc& d, SceneObject& o) {
    // As in the Builder, unset members are left alone, so they keep the template's value or the
    // default of SceneObject.
    if (d.tag) o.tag = *d.tag;
    if (d.layer) o.layer = *d.layer;
    if (d.transform.position) o.position = *d.transform.position;
    if (d.transform.rotation) o.rotation = *d.transform.rotation;
    if (d.transform.scale) o.scale = *d.transform.scale;
    if (d.active) o.active = *d.active;
  }

  const CheckedFile* FileOf(const std::shared_ptr<const FileDoc>& doc) { return files_.Of(doc); }

  CheckedFiles files_;
  std::deque<Scope> scopes_;
  std::vector<Pending> pending_;
};

// Held in a function so that the map is created on first use. An entry may hold an empty Ref;
// LoadTemplate tests for that and builds the template again.
std::map<std::string, Ref<GameObject>>& TemplateCache() {
  static std::map<std::string, Ref<GameObject>> cache;
  return cache;
}

// Called by SceneManager with a scene whose path names the file. An empty problem list means
// success; otherwise the problems go to the log, and `error` gets just their number and the path.
bool LoaderHook(engine::Scene& scene, std::string& error) {
  auto problems = ContentLoader::LoadSceneFile(scene.path(), scene);
  if (problems.empty()) {
    Log::Infof("CONTENT: [{}] loaded scene \"{}\" (build index {}, {} root objects)", scene.path(), scene.name(),
               scene.buildIndex(), scene.rootCount());
    return true;
  }
  for (const auto& p : problems)
    Log::Errorf("CONTENT: [{}] {}{}", p.file, p.path.empty() ? "" : p.path + ": ", p.message);
  error = fmt::format("{} problem(s) in {} (listed above)", problems.size(), scene.path());
  return false;
}

}  // namespace

bool ContentLoader::IsUnderRoot(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!IsSafeRelativePath(path)) return fail("content paths are relative to the project root and may not leave it");
  std::error_code ec;
  // Resolves links in the root too, so both sides of the comparison below are in the same form.
  // weakly_canonical accepts parts that do not exist, so a missing file passes here and fails at
  // the read.
  const fs::path root = fs::weakly_canonical(g_root, ec);
  if (ec) return fail("the project root cannot be resolved: " + ec.message());
  const fs::path target = fs::weakly_canonical(fs::path(g_root) / path, ec);
  if (ec) return fail("cannot resolve the path: " + ec.message());  // e.g. a link that loops
  const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  if (rootEnd != root.end())
    return fail(fmt::format("it leads outside the project root (to {}) through a symbolic link", target.string()));
  return true;
}

std::optional<std::string> ContentLoader::ReadFile(const std::string& path, std::string* error) {
  return ReadContentFile(path, error);
}

// Passing null removes the pinned texts, and reads go to the disk again.
void ContentLoader::PinTexts(std::shared_ptr<const ContentTexts> texts) { g_pinned = std::move(texts); }
std::shared_ptr<const ContentTexts> ContentLoader::PinnedTexts() { return g_pinned; }

const std::string& ContentLoader::root() { return g_root; }
void ContentLoader::SetRoot(std::string root) { g_root = root.empty() ? "." : std::move(root); }

bool ContentLoader::Install(const std::string& root, std::vector<Problem>& problems) {
  // Set first because the read below resolves against it. If the build list cannot be used, the
  // root stays set, while the build list and the loader are left as they were.
  SetRoot(root);
  std::string file(kBuildListPath);
  std::string error;
  auto text = ReadContentFile(file, &error);
  if (!text) {
    problems.push_back(MakeProblem(ProblemId::FileUnreadable, file, "", error));
    return false;
  }
  std::vector<std::string> scenes;
  std::size_t before = problems.size();
  ReadBuildList(*text, file, scenes, problems);
  if (problems.size() != before) return false;
  SceneManager::SetBuildList(std::move(scenes));
  SceneManager::SetLoader(&LoaderHook);
  return true;
}

// Compares the path text exactly. An unknown path is added at the end: with three scenes listed it
// gets index 3, and asking again returns the same index.
int ContentLoader::BuildIndexForScene(const std::string& path) {
  const auto& list = SceneManager::buildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == path) return static_cast<int>(i);
  std::vector<std::string> extended = list;
  extended.push_back(path);
  SceneManager::SetBuildList(extended);
  Log::Infof("CONTENT: [{}] not in the build list; added at index {}", path, extended.size() - 1);
  return static_cast<int>(extended.size() - 1);
}

std::vector<Problem> ContentLoader::LoadSceneFile(const std::string& path, engine::Scene& scene) {
  std::string error;
  auto text = ReadContentFile(path, &error);
  if (!text) return {MakeProblem(ProblemId::FileUnreadable, path, "", error)};
  return LoadSceneText(*text, path, scene);
}

std::vector<Problem> ContentLoader::LoadSceneText(std::string_view text, const std::string& file, engine::Scene& scene) {
  Session session;
  auto checked = session.Scene(text, file);
  // Leaves before a Builder exists, so a file with problems adds nothing to the scene.
  if (!checked->ok || !session.problems.empty()) return std::move(session.problems);
  Builder builder(session, scene);
  builder.Register(checked);
  BuildScope& scope = builder.NewScope(checked.get());
  for (const auto& o : checked->doc->objects) builder.Object(o, scope, nullptr);
  // Comes after the loop over all root entries, so a field in the first object may refer to the
  // last.
  builder.ApplyFields();
  return std::move(session.problems);
}

std::vector<Problem> ContentLoader::CheckSceneText(std::string_view text, const std::string& file) {
  Session session;
  // Turns on the component rules. Their findings are put after the file's other problems, since
  // the caller gets one list.
  session.componentRules = true;
  session.Scene(text, file);
  for (auto& p : session.ruleProblems) session.problems.push_back(std::move(p));
  return std::move(session.problems);
}

bool ContentLoader::ReadSceneView(std::string_view text, const std::string& file, SceneView& out,
                                  std::vector<Problem>& problems) {
  Session session;
  auto checked = session.Scene(text, file);
  if (!checked->ok) {
    for (auto& p : session.problems) problems.push_back(std::move(p));
    return false;
  }
  Viewer viewer(session);
  viewer.Register(checked);
  Viewer::Scope& scope = viewer.NewScope(checked.get());
  // Written only once the check has passed, so a failed call leaves the caller's view as it was.
  out.file = file;
  out.objects.clear();
  for (const auto& o : checked->doc->objects) {
    out.objects.emplace_back();
    viewer.Object(o, scope, out.objects.back(), "");
  }
  viewer.ResolveReferences();
  // The view's fields point at JSON values inside the documents, so the view has to hold the
  // documents for as long as it is used.
  viewer.KeepDocuments(out.documents);
  return true;
}

std::vector<Problem> ContentLoader::CheckTemplateText(std::string_view text, const std::string& file) {
  Session session;
  session.componentRules = true;
  session.TemplateText(text, file);
  for (auto& p : session.ruleProblems) session.problems.push_back(std::move(p));
  return std::move(session.problems);
}

GameObject* ContentLoader::LoadTemplate(const std::string& path, std::vector<Problem>& problems) {
  auto& cache = TemplateCache();
  // A cached object is shared by all callers. An entry whose Ref tests false is passed over and
  // replaced further down.
  if (auto it = cache.find(path); it != cache.end() && it->second) return it->second.get();
  if (!IsSafeRelativePath(path)) {
    problems.push_back(MakeProblem(ProblemId::MissingTemplate, path, "", path,
                                   "template paths are relative to the project root and may not leave it"));
    return nullptr;
  }
  Session session;
  auto checked = session.Template(path);
  if (!checked->ok) {
    // Template keeps a read failure out of the problem list so that the user of the path can
    // report it. Here there is no such user, so it is reported on the file itself.
    if (!checked->readError.empty())
      session.problems.push_back(MakeProblem(ProblemId::FileUnreadable, path, "", checked->readError));
    for (auto& p : session.problems) problems.push_back(std::move(p));
    return nullptr;
  }
  // The objects go into the scene for templates, apart from the scene being loaded, so a template
  // does not show up among that scene's objects.
  Builder builder(session, *SceneManager::TemplateScene());
  builder.Register(checked);
  BuildScope& scope = builder.NewScope(checked.get());
  GameObject* root = builder.Object(checked->doc->objects[0], scope, nullptr);
  cache[path] = root;  // before the fields, so a template that names itself gets its own object
  builder.ApplyFields();
  for (auto& p : session.problems) problems.push_back(std::move(p));
  return root;
}

void ContentLoader::ReadBuildList(std::string_view text, const std::string& file, std::vector<std::string>& scenes,
                                  std::vector<Problem>& problems) {
  std::size_t before = problems.size();
  auto doc = json_util::Parse(text, file, problems);
  if (!doc) return;
  if (!doc->is_object()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, "", "an object {\"scenes\": [...]}",
                                   json_util::Describe(*doc)));
    return;
  }
  // Unknown members are reported and reading goes on, so the scene paths are checked in the same
  // run.
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (it.key() != "scenes" && it.key() != "comment")
      problems.push_back(MakeProblem(ProblemId::UnknownMember, file, JsonPointerJoin("", it.key()), it.key(),
                                     "\"scenes\" or \"comment\""));
  auto list = doc->find("scenes");
  if (list == doc->end()) {
    problems.push_back(MakeProblem(ProblemId::MissingMember, file, "", "scenes"));
    return;
  }
  if (!list->is_array()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, "/scenes", "an array of scene paths",
                                   json_util::Describe(*list)));
    return;
  }
  if (list->empty()) problems.push_back(MakeProblem(ProblemId::EmptyBuildList, file, "/scenes"));
  // Collected aside, so that `scenes` is replaced as a whole or not at all.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    std::string p = JsonPointerJoin("/scenes", i);
    if (!e.is_string()) {
      problems.push_back(MakeProblem(ProblemId::ExpectedType, file, p, "a scene path", json_util::Describe(e)));
      continue;
    }
    std::string s = e.get<std::string>();
    std::error_code ec;
    // The tests go from the text of the path to the disk and then to the links, and each assumes
    // the one before has passed. An entry gets one report, for the first test it fails.
    if (!IsSafeRelativePath(s))
      problems.push_back(MakeProblem(ProblemId::MissingScene, file, p, s,
                                     "scene paths are relative to the project root and may not leave it"));
    else if (!fs::is_regular_file(FullPath(s), ec))
      problems.push_back(MakeProblem(ProblemId::MissingScene, file, p, s, "no such file under the project root"));
    else if (std::string why; !IsUnderRoot(s, &why))
      problems.push_back(MakeProblem(ProblemId::MissingScene, file, p, s, why));
    else
      out.push_back(s);
  }
  // A single bad entry keeps the whole list from being used. Dropping it alone would shift the
  // later scenes, and a build index is a position in this list.
  if (problems.size() == before) scenes = std::move(out);
}

}  // namespace engine::content
