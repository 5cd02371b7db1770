#pragma once
// Small helpers the JSON readers share (scripted input, preferences, the content loader): reading a
// whole file, parsing with a line and column in the error, and describing a value for messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"

namespace engine::json_util {

/// Largest file the readers take whole (content, the build list, scripted input, preferences):
/// 64 MiB, about a million input events written one per line.
inline constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

/// The whole file as bytes, or empty with `error` set to the reason ("No such file or directory",
/// "is a directory", "not a regular file (a FIFO)", "file of 70000000 bytes is over the limit of
/// 67108864 bytes"). Only regular files are read (a FIFO or a device is refused without being
/// opened for a blocking read), and none larger than `maxBytes`.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error,
                                         std::uint64_t maxBytes = kMaxFileBytes);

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
