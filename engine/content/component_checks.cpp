/*
 * Holds the content checks registered for each component type name and runs them over one
 * component's JSON values. Add fills a process-wide table; Run looks up the type and joins the
 * issues its checks return. Checks read values through ComponentFields, whose typed getters give
 * the caller's fallback for a value that is absent or of the wrong kind. CheckRange and
 * CheckLength build on those getters and add a worded issue when a value is out of range.
 */
#include "engine/content/component_checks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace engine::content {
namespace {

// Built on first use, so Add works even during the static initialisation of other files;
// std::less<> lets a string_view be looked up without making a string.
std::map<std::string, std::vector<ComponentCheck>, std::less<>>& Table() {
  static std::map<std::string, std::vector<ComponentCheck>, std::less<>> table;
  return table;
}

bool IsFiniteNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

ComponentFields::ComponentFields(std::string type, std::string path, std::vector<Value> values, RefResolver resolver)
    : type_(std::move(type)), path_(std::move(path)), values_(std::move(values)), resolver_(std::move(resolver)) {}

const nlohmann::json* ComponentFields::Find(std::string_view field) const {
  // Later values (overrides) win over earlier ones (the template's own).
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->name == field) return it->json;
  return nullptr;
}

// Searches in the same order as Find, so the path is that of the value that won, or the
// component's own when the field is not given.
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
  // A number written as 3.0 is not an integer to the JSON library and gives the fallback.
  return v && v->is_number_integer() ? v->get<std::int64_t>() : fallback;
}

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
    // Only the last value of the field counts: when it cannot be resolved the answer is nullopt
    // (unknown), with no return to an earlier value.
    if (!it->json || it->json->is_null() || !it->local || !resolver_) return std::nullopt;
    return resolver_(*it->json);
  }
  return std::nullopt;
}

bool ComponentChecks::Add(std::string typeName, ComponentCheck check) {
  Table()[std::move(typeName)].push_back(std::move(check));
  return true;
}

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

std::string NumberRange::Describe() const {
  return aboveMin ? fmt::format("more than {:g} and at most {:g}", min, max) : fmt::format("from {:g} to {:g}", min, max);
}

// Returns true when the value is out of range and an issue was added, not when the check passes.
bool CheckRange(const ComponentFields& f, std::string_view field, float fallback, NumberRange range,
                std::string_view what, std::string_view unit, std::vector<ComponentIssue>& issues) {
  const float v = f.GetFloat(field, fallback);
  if (range.Holds(v)) return false;
  issues.push_back({std::string(field), fmt::format("{} is {:g}; use {}{}{}", what, v, range.Describe(),
                                                    unit.empty() ? "" : " ", unit)});
  return true;
}

bool CheckLength(const ComponentFields& f, std::string_view field, Vector3 fallback, NumberRange range,
                 std::string_view what, std::vector<ComponentIssue>& issues) {
  const Vector3 v = f.GetVector3(field, fallback);
  // The squares are taken in double, since a float square overflows from about 1.8e19 up; the cap
  // of 1e30 below then keeps the narrowing to float finite.
  const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
  if (range.Holds(static_cast<float>(std::min(length, 1e30)))) return false;
  issues.push_back({std::string(field), fmt::format("{} has length {:g}; use a length {}", what, length, range.Describe())});
  return true;
}

}  // namespace engine::content
