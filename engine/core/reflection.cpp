/*
 * Keeps one process-wide table of registered classes, structs and enums, and answers lookups by
 * C++ type or by name. AddClass and AddEnum create the entries, which the header's builders then
 * fill with fields and values. Inheritance is not stored as pointers: each class keeps its base's
 * type index, and the field walks look the base up step by step. Copying, struct comparison and
 * readable type names are built on these lookups, so they depend on registration having happened
 * first.
 */
#include "engine/core/reflection.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {
struct RegistryData {
  // Deques of unique_ptrs keep ClassInfo addresses stable while registration goes on.
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::vector<std::unique_ptr<EnumInfo>> enums;
  // The maps hold plain pointers into the two owning vectors above, so entries must never be
  // removed from those alone. std::less<> lets the name maps be searched with a string_view
  // without building a string.
  std::unordered_map<std::type_index, ClassInfo*> byType;
  std::map<std::string, ClassInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, EnumInfo*> enumsByType;
  std::map<std::string, EnumInfo*, std::less<>> enumsByName;
};
// The table is built on the first call, so static initialisers in different .cpp files can
// register in any order.
RegistryData& Data() {
  static RegistryData d;
  return d;
}
}  // namespace

ClassInfo& Registry::AddClass(std::string name, std::type_index type, std::type_index base, bool isStruct) {
  auto& d = Data();
  // A repeated type keeps its first name, base and id; the new arguments are dropped and further
  // fields are appended to the existing entry.
  if (auto it = d.byType.find(type); it != d.byType.end()) {
    Log::Errorf("CORE: type {} is registered twice; the second registration adds to the first.", name);
    return *it->second;
  }
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = type;
  info->baseType = base;
  info->isStruct = isStruct;
  // Taken before the push_back, so the first class gets 0 + 1 = 1.
  info->id = static_cast<int>(d.classes.size()) + 1;
  ClassInfo* raw = info.get();
  d.classes.push_back(std::move(info));
  d.byType[type] = raw;
  // emplace leaves an existing name alone, so the later type can be found by type only.
  if (!d.byName.emplace(raw->name, raw).second)
    Log::Errorf("CORE: two registered types share the name {}; content files reach only the first.", raw->name);
  return *raw;
}

EnumInfo& Registry::AddEnum(std::string name, std::type_index type) {
  auto& d = Data();
  if (auto it = d.enumsByType.find(type); it != d.enumsByType.end()) return *it->second;
  auto info = std::make_unique<EnumInfo>();
  info->name = std::move(name);
  info->type = type;
  EnumInfo* raw = info.get();
  d.enums.push_back(std::move(info));
  d.enumsByType[type] = raw;
  d.enumsByName.emplace(raw->name, raw);
  return *raw;
}

const ClassInfo* Registry::Find(std::string_view name) {
  auto& d = Data();
  auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) {
  auto& d = Data();
  auto it = d.byType.find(type);
  return it == d.byType.end() ? nullptr : it->second;
}

const ClassInfo* Registry::ClassOf(const Object& obj) { return Find(std::type_index(typeid(obj))); }

std::vector<const ClassInfo*> Registry::Classes() {
  std::vector<const ClassInfo*> out;
  for (auto& [name, info] : Data().byName) out.push_back(info);
  return out;
}

const EnumInfo* Registry::FindEnum(std::type_index type) {
  auto& d = Data();
  auto it = d.enumsByType.find(type);
  return it == d.enumsByType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::string_view name) {
  auto& d = Data();
  auto it = d.enumsByName.find(name);
  return it == d.enumsByName.end() ? nullptr : it->second;
}

void Registry::CopyFields(const Object& from, Object& to) {
  const ClassInfo* info = ClassOf(from);
  // The accessors cast to the registered class, so both objects must have the same exact type;
  // otherwise nothing is copied.
  if (info == nullptr || std::type_index(typeid(from)) != std::type_index(typeid(to))) return;
  for (const FieldInfo* f : info->AllFields()) f->type->copy(f->Address(from), f->Address(to));
}

const ClassInfo* ClassInfo::base() const {
  if (baseType == std::type_index(typeid(void))) return nullptr;
  return Registry::Find(baseType);
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  // An unregistered base ends the walk, hiding registered ancestors above it. The pointers refer
  // into the fields vectors, so adding a field later can invalidate them.
  for (const ClassInfo* c = this; c != nullptr; c = c->base())
    for (const FieldInfo& f : c->fields) out.push_back(&f);
  return out;
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  // Searches the derived class first, so its field hides a base field of the same name.
  for (const ClassInfo* c = this; c != nullptr; c = c->base())
    for (const FieldInfo& f : c->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->base())
    if (c == &other) return true;
  return false;
}

const std::string* EnumInfo::NameOf(std::int64_t value) const {
  // When two names share a value, the one registered first wins.
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

bool EnumInfo::ValueOf(std::string_view valueName, std::int64_t& out) const {
  for (const auto& [n, v] : values)
    if (n == valueName) {
      out = v;
      return true;
    }
  return false;
}

namespace detail {
bool EqualStructs(std::type_index type, const void* a, const void* b) {
  const ClassInfo* info = Registry::Find(type);
  if (info == nullptr) return false;
  // A registered struct without fields compares equal to any other value of its type.
  for (const FieldInfo* f : info->AllFields())
    if (!f->type->equals(f->AddressInStruct(a), f->AddressInStruct(b))) return false;
  return true;
}
}  // namespace detail

// Looked up on each call, since the descriptor may be created before its target is registered.
const EnumInfo* TypeDesc::enumInfo() const { return kind == FieldKind::Enum ? Registry::FindEnum(target) : nullptr; }
const ClassInfo* TypeDesc::structInfo() const { return kind == FieldKind::Struct ? Registry::Find(target) : nullptr; }
const ClassInfo* TypeDesc::refClass() const { return kind == FieldKind::ObjectRef ? Registry::Find(target) : nullptr; }

std::string TypeDesc::displayName() const {
  switch (kind) {
    case FieldKind::Enum:
      if (const EnumInfo* e = enumInfo()) return e->name;
      return "enum";
    case FieldKind::Struct:
      if (const ClassInfo* s = structInfo()) return s->name;
      return "struct";
    case FieldKind::ObjectRef:
      if (refIsGameObject) return "Ref<GameObject>";
      if (const ClassInfo* c = refClass()) return "Ref<" + c->name + ">";
      return "Ref";
    case FieldKind::List:
      // Recurses into the element: a vector of vectors of int gives "List<List<int>>".
      return "List<" + (element ? element->displayName() : std::string("?")) + ">";
    default:
      return name;
  }
}

}  // namespace engine
