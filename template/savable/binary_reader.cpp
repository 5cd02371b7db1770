/*
 * Decodes little-endian integers and length-prefixed strings from a byte span, advancing one
 * shared position. The fixed-width reads check no bounds and rely on the caller's Remaining()
 * test, while ReadString checks its own and moves the position only once the string is built.
 */
#include "template/savable/binary_reader.h"

#include <fmt/format.h>

#include "template/savable/save_file_error.h"

BinaryReader::BinaryReader(std::span<const std::uint8_t> bytes, std::string path)
    : _bytes(bytes), _path(std::move(path)) {}

std::uint16_t BinaryReader::ReadUInt16() {
  std::uint16_t v = static_cast<std::uint16_t>(_bytes[_position] | (_bytes[_position + 1] << 8));
  _position += 2;
  return v;
}

std::uint32_t BinaryReader::ReadUInt32() {
  std::uint32_t v = 0;
  // Goes from the last byte to the first, so the first ends up lowest: 78 56 34 12 gives
  // 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | _bytes[_position + static_cast<std::size_t>(i)];
  _position += 4;
  return v;
}

std::uint64_t BinaryReader::ReadUInt64() {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | _bytes[_position + static_cast<std::size_t>(i)];
  _position += 8;
  return v;
}

std::string BinaryReader::ReadString() {
  const std::size_t start = _position;
  std::size_t p = _position;
  std::uint64_t length = 0;
  // At most five groups of 7 bits; the length must fit a signed 32-bit count.
  for (int shift = 0;; shift += 7) {
    if (p >= _bytes.size()) {
      throw SaveFileError(_path, static_cast<std::int64_t>(start),
                          "string length prefix runs past the end of the data");
    }
    // The fifth byte is read at shift 28; if it also has its high bit set, the next pass arrives
    // with 35 and stops here.
    if (shift > 28) {
      throw SaveFileError(_path, static_cast<std::int64_t>(start),
                          "string length prefix is longer than 5 bytes");
    }
    const std::uint8_t b = _bytes[p++];
    // Low groups come first: the bytes AC 02 give 44 + (2 << 7) = 300.
    length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  // Five groups can carry 35 bits, which is why the length is gathered in 64 bits and checked
  // here.
  if (length > 0x7FFFFFFFu) {
    throw SaveFileError(_path, static_cast<std::int64_t>(start),
                        fmt::format("string length {} is out of range", length));
  }
  const std::size_t left = _bytes.size() - p;
  if (length > left) {
    throw SaveFileError(_path, static_cast<std::int64_t>(start),
                        fmt::format("string of {} bytes runs past the end of the data ({} left)",
                                    length, left));
  }
  std::string s(reinterpret_cast<const char*>(_bytes.data() + p), static_cast<std::size_t>(length));
  _position = p + static_cast<std::size_t>(length);
  return s;
}

void BinaryReader::NoteShortRead() {
  if (!_firstShortRead) _firstShortRead = _position;
}
