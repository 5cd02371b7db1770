/*
 * Validates parsed JSON piece by piece and collects the faults instead of throwing. Members checks
 * an object's member names, after which Array, String and Int fetch single members and check their
 * type or range. Each appends to the caller's problem list, so one pass can report several faults
 * in a document. Load is the odd one out: it keeps its own list and writes it to the log.
 */
#include "project/progress/data_rules.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "engine/content/data_files.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"

namespace progress::data_rules {

using engine::JsonPointerJoin;
using engine::MakeProblem;
using engine::ProblemId;

// Does not stop at the first bad name: with allowed {a, b} and required {a}, the object {"c": 1}
// yields two problems, an unknown "c" and a missing "a". Only names are checked here, not the
// members' values.
bool Members(const nlohmann::json& value, const std::string& path, const std::string& file,
             const std::vector<std::string>& allowed, const std::vector<std::string>& required,
             std::vector<engine::Problem>& problems) {
  if (!value.is_object()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, path, "an object", engine::json_util::Describe(value)));
    return false;
  }
  bool ok = true;
  for (const auto& [name, member] : value.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      problems.push_back(MakeProblem(ProblemId::UnknownMember, file, JsonPointerJoin(path, name), name,
                                     engine::json_util::QuoteList(allowed)));
      ok = false;
    }
  }
  for (const std::string& name : required) {
    if (!value.contains(name)) {
      problems.push_back(MakeProblem(ProblemId::MissingMember, file, path, name));
      ok = false;
    }
  }
  return ok;
}

const nlohmann::json* Array(const nlohmann::json& object, const char* name, const std::string& path,
                            const std::string& file, std::vector<engine::Problem>& problems) {
  // An absent member returns nullptr without a problem, so a caller that needs it must list it as
  // required in Members. Otherwise absent and wrong look the same in the result.
  if (!object.is_object() || !object.contains(name)) return nullptr;
  const nlohmann::json& v = object.at(name);
  if (!v.is_array()) {
    problems.push_back(
        MakeProblem(ProblemId::ExpectedType, file, JsonPointerJoin(path, name), "an array", engine::json_util::Describe(v)));
    return nullptr;
  }
  return &v;
}

const std::string* String(const nlohmann::json& object, const char* name, const std::string& path,
                          const std::string& file, std::vector<engine::Problem>& problems) {
  if (!object.is_object() || !object.contains(name)) return nullptr;
  const nlohmann::json& v = object.at(name);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, JsonPointerJoin(path, name), "a non-empty string",
                                   engine::json_util::Describe(v)));
    return nullptr;
  }
  // Points into the document without copying, so the result is valid only while that JSON value
  // lives unchanged.
  return &v.get_ref<const std::string&>();
}

std::optional<std::int64_t> Int(const nlohmann::json& object, const char* name, const std::string& path,
                                const std::string& file, std::int64_t min, std::int64_t max,
                                std::vector<engine::Problem>& problems) {
  if (!object.is_object() || !object.contains(name)) return std::nullopt;
  const nlohmann::json& v = object.at(name);
  const std::string where = JsonPointerJoin(path, name);
  // A number written as 3.0 is parsed as floating point and is refused here, although its value is
  // whole.
  if (!v.is_number_integer()) {
    problems.push_back(MakeProblem(ProblemId::ExpectedType, file, where, "an integer", engine::json_util::Describe(v)));
    return std::nullopt;
  }
  const bool isUnsigned = v.is_number_unsigned();
  // Unsigned values above INT64_MAX are capped before the cast, which would otherwise turn them
  // negative. 18446744073709551615 becomes 9223372036854775807 and then fails the check against a
  // smaller max.
  const std::int64_t n = isUnsigned ? static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT64_MAX))
                                    : v.get<std::int64_t>();
  if (n < min || n > max) {
    problems.push_back(MakeProblem(ProblemId::OutOfRange, file, where, engine::json_util::Describe(v),
                                   fmt::format("{} to {}", min, max)));
    return std::nullopt;
  }
  return n;
}

std::optional<nlohmann::json> Load(const char* path, const char* format, const char* tag, const char* consequence) {
  std::vector<engine::Problem> problems;
  std::optional<nlohmann::json> doc = engine::content::DataFiles::Load(path, format, problems);
  for (const engine::Problem& p : problems) engine::Log::Errorf("{}: {}; {}", tag, p.ToString(), consequence);
  return doc;
}

}  // namespace progress::data_rules
