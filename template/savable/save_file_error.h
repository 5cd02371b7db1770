#pragma once
// The one error type of the save store: a save file that cannot be read or decoded, or a write that
// cannot be completed. The message names the file and, when the fault sits at a place in the data,
// the byte offset.

#include <cstdint>
#include <stdexcept>
#include <string>

class SaveFileError : public std::runtime_error {
 public:
  /// `offset` is the byte offset in the file where the fault was found, or -1 when it has none.
  SaveFileError(std::string path, std::int64_t offset, const std::string& what);

  /// The file the error is about.
  const std::string& Path() const { return _path; }
  /// Byte offset of the fault in the file, -1 when the error is not about a place in the data.
  std::int64_t Offset() const { return _offset; }
  /// The message without the file and offset (what() has both).
  const std::string& Detail() const { return _detail; }

 private:
  std::string _path;
  std::int64_t _offset;
  std::string _detail;
};
