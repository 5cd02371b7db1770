#pragma once
// BinaryReader: little-endian reading over a save file's bytes, shared by the value readers that
// decode one file. Strings are a 7-bit variable-length byte count followed by that many UTF-8 bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class BinaryReader {
 public:
  /// Reads over `bytes`, which must outlive the reader; `path` only names the file in errors.
  BinaryReader(std::span<const std::uint8_t> bytes, std::string path);

  /// Bytes from the current position to the end.
  std::size_t Remaining() const { return _bytes.size() - _position; }
  /// Current byte offset from the start of the file.
  std::size_t Position() const { return _position; }
  const std::string& Path() const { return _path; }

  /// Fixed-width little-endian reads; the caller has checked Remaining().
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::uint64_t ReadUInt64();

  /// Reads a length-prefixed string. Throws SaveFileError naming the file and the offset when the
  /// prefix is malformed or promises more bytes than remain; nothing is consumed then.
  std::string ReadString();

  /// Records that a value was missing at the current position (the file ended early); the first
  /// such offset is kept.
  void NoteShortRead();
  /// Offset of the first value the file was too short for, if any.
  std::optional<std::size_t> FirstShortRead() const { return _firstShortRead; }

 private:
  std::span<const std::uint8_t> _bytes;
  std::size_t _position = 0;
  std::string _path;
  std::optional<std::size_t> _firstShortRead;
};
