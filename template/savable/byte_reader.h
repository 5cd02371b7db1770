#pragma once
// The value readers that decode a save file: one per value type, all over the one shared
// BinaryReader of the file being read. A fixed-width reader for which too few bytes remain returns
// 0 and reads nothing (and notes the short read on the shared reader); the string reader returns the
// empty string once no byte remains.

#include <bit>
#include <cstdint>
#include <string>

#include "template/savable/binary_reader.h"

/// Reads consecutive values of type T; Read() returns the next one, IsAbleToRead() tells whether
/// enough bytes remain for it. Every Read first asks IsAbleToRead.
template <class T>
class IByteReader {
 public:
  virtual ~IByteReader() = default;
  virtual T Read() = 0;
  virtual bool IsAbleToRead() = 0;
};

namespace savable_detail {

/// A fixed-width little-endian reader of `Width` bytes decoded as T.
template <class T, std::size_t Width>
class FixedReader : public IByteReader<T> {
 public:
  /// `reader` is shared with the other readers of the same file and must outlive this one.
  explicit FixedReader(BinaryReader& reader) : _reader(reader) {}

  T Read() override {
    if (!IsAbleToRead()) {
      _reader.NoteShortRead();
      return T{};
    }
    if constexpr (Width == 2) {
      return static_cast<T>(_reader.ReadUInt16());
    } else if constexpr (Width == 4) {
      return std::bit_cast<T>(_reader.ReadUInt32());
    } else {
      return std::bit_cast<T>(_reader.ReadUInt64());
    }
  }
  bool IsAbleToRead() override { return _reader.Remaining() >= Width; }

 protected:
  BinaryReader& _reader;
};

}  // namespace savable_detail

/// Unsigned 16-bit counts and ids.
class UShortReader : public savable_detail::FixedReader<std::uint16_t, 2> {
  using FixedReader::FixedReader;
};
class IntReader : public savable_detail::FixedReader<std::int32_t, 4> {
  using FixedReader::FixedReader;
};
class UIntReader : public savable_detail::FixedReader<std::uint32_t, 4> {
  using FixedReader::FixedReader;
};
class LongReader : public savable_detail::FixedReader<std::int64_t, 8> {
  using FixedReader::FixedReader;
};
class ULongReader : public savable_detail::FixedReader<std::uint64_t, 8> {
  using FixedReader::FixedReader;
};
/// IEEE 754 binary32.
class FloatReader : public savable_detail::FixedReader<float, 4> {
  using FixedReader::FixedReader;
};
/// IEEE 754 binary64.
class DoubleReader : public savable_detail::FixedReader<double, 8> {
  using FixedReader::FixedReader;
};

/// Length-prefixed UTF-8 strings. Able to read while at least one byte remains; a string that runs
/// past the end throws SaveFileError with the file and the offset of its length prefix.
class StringReader : public IByteReader<std::string> {
 public:
  /// `reader` is shared with the other readers of the same file and must outlive this one.
  explicit StringReader(BinaryReader& reader) : _reader(reader) {}

  std::string Read() override {
    if (!IsAbleToRead()) {
      _reader.NoteShortRead();
      return std::string();
    }
    return _reader.ReadString();
  }
  bool IsAbleToRead() override { return _reader.Remaining() >= 1; }

 private:
  BinaryReader& _reader;
};
