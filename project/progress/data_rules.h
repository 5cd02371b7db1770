#pragma once
// Small checks shared by the game's data files (stars, shop, rewards): each appends a problem
// naming the file and the JSON place, and returns what it found (nullptr / nullopt when wrong).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"

namespace progress::data_rules {

/// `value` is an object whose members are all in `allowed` and that has every one of `required`.
bool Members(const nlohmann::json& value, const std::string& path, const std::string& file,
             const std::vector<std::string>& allowed, const std::vector<std::string>& required,
             std::vector<engine::Problem>& problems);
/// The member `name` of `object` (at `path`) as an array; nullptr (problem appended) when it is not one.
const nlohmann::json* Array(const nlohmann::json& object, const char* name, const std::string& path,
                            const std::string& file, std::vector<engine::Problem>& problems);
/// As Array, a string.
const std::string* String(const nlohmann::json& object, const char* name, const std::string& path,
                          const std::string& file, std::vector<engine::Problem>& problems);
/// As Array, an integer from `min` to `max`; absent members are left to Members.
std::optional<std::int64_t> Int(const nlohmann::json& object, const char* name, const std::string& path,
                                const std::string& file, std::int64_t min, std::int64_t max,
                                std::vector<engine::Problem>& problems);

/// The data file `path` of kind `format` under the content root (DataFiles::Load); nullopt when it
/// is missing or broken, each problem then logged as "<tag>: <problem>; <consequence>".
std::optional<nlohmann::json> Load(const char* path, const char* format, const char* tag, const char* consequence);

}  // namespace progress::data_rules
