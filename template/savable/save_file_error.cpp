/*
 * Formats a save error's message, giving the byte offset only when it is not negative.
 */
#include "template/savable/save_file_error.h"

#include <fmt/format.h>

namespace {

std::string Describe(const std::string& path, std::int64_t offset, const std::string& what) {
  if (offset < 0) return fmt::format("SAVE: [{}] {}", path, what);
  return fmt::format("SAVE: [{}] byte {}: {}", path, offset, what);
}

}  // namespace

// The base class is initialised first, so Describe reads path before it is moved.
SaveFileError::SaveFileError(std::string path, std::int64_t offset, const std::string& what)
    : std::runtime_error(Describe(path, offset, what)), _path(std::move(path)), _offset(offset), _detail(what) {}
