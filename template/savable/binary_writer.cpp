/*
 * Turns integers and strings into bytes of one growing buffer: the typed writers build their bytes
 * on the stack and pass them to Append, which grows the buffer when needed and advances _length.
 */
#include "template/savable/binary_writer.h"

#include <algorithm>
#include <cstring>

void BinaryWriter::Append(const std::uint8_t* data, std::size_t n) {
  const std::size_t needed = _length + n;
  if (needed > _buffer.size()) {
    std::size_t capacity = std::max<std::size_t>(needed, 256);
    // With 256 bytes allocated and 250 used, a 10-byte write needs 260 and gets 512.
    capacity = std::max(capacity, _buffer.size() * 2);
    _buffer.resize(capacity, 0);
  }
  if (n != 0) std::memcpy(_buffer.data() + _length, data, n);
  _length = needed;
}

void BinaryWriter::WriteUInt16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  Append(b, 2);
}

void BinaryWriter::WriteUInt32(std::uint32_t v) {
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  Append(b, 4);
}

void BinaryWriter::WriteUInt64(std::uint64_t v) {
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  Append(b, 8);
}

void BinaryWriter::WriteString(std::string_view s) {
  std::uint8_t prefix[10];
  std::size_t n = 0;
  std::uint64_t length = s.size();
  do {
    std::uint8_t b = static_cast<std::uint8_t>(length & 0x7F);
    length >>= 7;
    // The high bit says another byte follows: a length of 300 gives AC 02, and 0 still gives one
    // 00 byte.
    if (length != 0) b |= 0x80;
    prefix[n++] = b;
  } while (length != 0);
  Append(prefix, n);
  Append(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

std::vector<std::uint8_t> BinaryWriter::TakeBuffer() {
  std::vector<std::uint8_t> out = std::move(_buffer);
  _buffer.clear();
  _length = 0;
  return out;
}
