#pragma once
// BinaryWriter: little-endian writing into a growable in-memory buffer, the way the save file is
// produced. The buffer starts empty, takes 256 bytes on the first write and, whenever the data
// outgrows it, grows to the larger of twice its size and what the data needs. Buffer() is the whole
// buffer, zero beyond the data, and is what goes into the file.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class BinaryWriter {
 public:
  void WriteUInt16(std::uint16_t v);
  void WriteUInt32(std::uint32_t v);
  void WriteUInt64(std::uint64_t v);
  /// The byte count as a 7-bit variable-length integer, then the bytes (UTF-8, no terminator).
  void WriteString(std::string_view s);

  /// Bytes written so far.
  std::size_t Length() const { return _length; }
  /// The whole buffer, data then zero fill; valid until the next write.
  std::span<const std::uint8_t> Buffer() const { return _buffer; }
  /// Hands the whole buffer over; the writer is empty afterwards.
  std::vector<std::uint8_t> TakeBuffer();

 private:
  void Append(const std::uint8_t* data, std::size_t n);

  std::vector<std::uint8_t> _buffer;
  std::size_t _length = 0;
};
