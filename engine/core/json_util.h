#pragma once
// Small helpers the JSON readers share (scripted input, preferences, the content loader): reading a
// whole file, parsing with a line and column in the error, and describing a value for messages.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"

namespace engine::json_util {

/// The whole file as bytes, or empty with `error` set to the reason (e.g. "No such file or directory").
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error);

/// Parses `text`; on failure appends one JsonSyntax problem for `file` naming the line and column.
/// A member given twice in one object appends a DuplicateMember problem (the document is still
/// returned, holding the last value).
std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file,
                                    std::vector<Problem>& problems);

/// True for a number that a 32-bit float holds: finite and at most FLT_MAX in magnitude (1e39 is
/// a finite double but would turn into infinity). What every float the readers take must pass.
bool IsFloat(const nlohmann::json& value);

/// A short description of a value for "got ..." messages: strings quoted (cut at 40 characters),
/// numbers and literals as written, "an object", "an array".
std::string Describe(const nlohmann::json& value);

/// "\"a\", \"b\" or \"c\"" style list of names for messages.
std::string QuoteList(const std::vector<std::string>& names);

}  // namespace engine::json_util
