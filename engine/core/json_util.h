#pragma once
// Small helpers the JSON readers share (scripted input, preferences, the content loader): reading a
// whole file, parsing with a line and column in the error, and describing a value for messages.

#include <cstdint>
#include <functional>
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

/// As Parse, for a document whose top-level member `streamedKey` is a long array (an input
/// file's events): its elements are not kept in the document but handed one at a time, as soon
/// as each is read, to `element` with its index, and the document holds an empty array in its
/// place, so that memory grows with one element, not with the whole array. Once `element`
/// returns false, the array's later elements are read (for syntax) but not handed over. Problems
/// are those Parse finds; with an empty `element` it is Parse.
std::optional<nlohmann::json> ParseStreaming(std::string_view text, const std::string& file,
                                             std::string_view streamedKey,
                                             const std::function<bool(std::size_t, nlohmann::json&)>& element,
                                             std::vector<Problem>& problems);

/// The text with control characters, quotes and backslashes escaped as JSON writes them (`\n`,
/// `\u001b`) and bytes that are not UTF-8 replaced (U+FFFD), for echoing a name from a file in a
/// message or a log line without letting it move the cursor or recolour a terminal.
std::string Printable(std::string_view text);

/// True for a number that a 32-bit float holds: finite and at most FLT_MAX in magnitude (1e39 is
/// a finite double but would turn into infinity). What every float the readers take must pass.
bool IsFloat(const nlohmann::json& value);

/// A short description of a value for "got ..." messages: strings quoted (cut at 40 characters),
/// numbers and literals as written, "an object", "an array".
std::string Describe(const nlohmann::json& value);

/// "\"a\", \"b\" or \"c\"" style list of names for messages.
std::string QuoteList(const std::vector<std::string>& names);

}  // namespace engine::json_util
