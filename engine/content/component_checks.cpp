/*
 * Holds the table of content checks by component type and gives each check typed access to one
 * entry's values. Checks are added during static initialisation; Run later looks up the entry's
 * type and joins the issues its checks return. ComponentFields keeps values in order of
 * precedence, lowest first, so its lookups search from the back.
 */
#include "engine/content/component_checks.h"

#include <cmath>
#include <map>

namespace engine::content {
namespace {

// A function-local static exists from its first use. Registrations in other source files may run
// before this file's own statics would be set up.
std::map<std::string, std::vector<ComponentCheck>, std::less<>>& Table() {
  static std::map<std::string, std::vector<ComponentCheck>, std::less<>> table;
  return table;
}

bool IsFiniteNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

ComponentFields::ComponentFields(std::string type, std::string path, std::vector<Value> values, RefResolver resolver)
    : type_(std::move(type)), path_(std::move(path)), values_(std::move(values)), resolver_(std::move(resolver)) {}

// A field set to JSON null still returns a pointer, to that null; IsSet tells the two cases apart.
const nlohmann::json* ComponentFields::Find(std::string_view field) const {
  // Later values (overrides) win over earlier ones (the template's own).
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->name == field) return it->json;
  return nullptr;
}

// Searches in the same direction as Find, so that the path belongs to the value that won.
std::string ComponentFields::PathOf(std::string_view field) const {
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->name == field) return it->path;
  return path_;
}

float ComponentFields::GetFloat(std::string_view field, float fallback) const {
  const nlohmann::json* v = Find(field);
  return v && IsFiniteNumber(*v) ? v->get<float>() : fallback;
}

std::int64_t ComponentFields::GetInt(std::string_view field, std::int64_t fallback) const {
  const nlohmann::json* v = Find(field);
  // A number written as 3 is accepted, but 3.0 is a floating-point value in the JSON library and
  // gives the fallback.
  return v && v->is_number_integer() ? v->get<std::int64_t>() : fallback;
}

// All or nothing: [1, 2] or [1, "x", 3] gives the whole fallback, never a mix of both.
Vector3 ComponentFields::GetVector3(std::string_view field, Vector3 fallback) const {
  const nlohmann::json* v = Find(field);
  if (!v || !v->is_array() || v->size() != 3) return fallback;
  for (const auto& x : *v)
    if (!IsFiniteNumber(x)) return fallback;
  return Vector3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
}

bool ComponentFields::IsSet(std::string_view field) const {
  const nlohmann::json* v = Find(field);
  return v && !v->is_null();
}

std::optional<std::vector<std::string>> ComponentFields::ReferencedComponents(std::string_view field) const {
  for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
    if (it->name != field) continue;
    // Only the winning value is considered. If its ids belong to another file (`local` is false),
    // the answer is nullopt rather than a lookup among the wrong ids.
    if (!it->json || it->json->is_null() || !it->local || !resolver_) return std::nullopt;
    return resolver_(*it->json);
  }
  return std::nullopt;
}

bool ComponentChecks::Add(std::string typeName, ComponentCheck check) {
  Table()[std::move(typeName)].push_back(std::move(check));
  return true;
}

// find, unlike operator[], adds no empty entry for an unknown type.
bool ComponentChecks::Has(std::string_view typeName) { return Table().find(typeName) != Table().end(); }

std::vector<ComponentIssue> ComponentChecks::Run(const ComponentFields& fields) {
  std::vector<ComponentIssue> issues;
  auto it = Table().find(fields.type());
  if (it == Table().end()) return issues;
  for (const ComponentCheck& check : it->second) {
    std::vector<ComponentIssue> more = check(fields);
    issues.insert(issues.end(), more.begin(), more.end());
  }
  return issues;
}

}  // namespace engine::content
