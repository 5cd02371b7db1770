/*
 * Checks the typed readers that sit on top of a shared BinaryReader. The position lives in that
 * BinaryReader, so several typed readers can take turns on the same data, each continuing where
 * the last successful read stopped. Running short is handled in two ways: a fixed-width reader
 * returns 0, stays in place and has the shortage recorded, while a string whose prefix promises
 * too much throws.
 */
#include "template/savable/byte_reader.h"

#include <gtest/gtest.h>
#include <ostream>

#include "template/savable/savable_api_utils.h"
#include "template/savable/save_file_error.h"

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

}  // namespace

// Each fixed-width reader needs its full width: with one byte fewer it reads 0 and consumes
// nothing; with exactly its width it reads the value and consumes it all.
struct FixedCase {
  const char* name;
  std::size_t width;
  // The cast truncates floating-point values, so the test bytes must decode to a magnitude of at
  // least 1 to show up as nonzero.
  std::function<std::int64_t(BinaryReader&)> readOnce;  // Read() widened for comparison
  std::function<bool(BinaryReader&)> able;
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }

class ByteReaderWidth : public testing::TestWithParam<FixedCase> {};

// Builds the row for one reader type, hiding the type behind two callables so that a single test
// body serves all widths. Each callable constructs its own R, which works because progress is kept
// in the BinaryReader passed in.
template <class R>
FixedCase Case(const char* name, std::size_t width) {
  return FixedCase{name, width,
                   [](BinaryReader& b) {
                     R r(b);
                     return static_cast<std::int64_t>(r.Read());
                   },
                   [](BinaryReader& b) {
                     R r(b);
                     return r.IsAbleToRead();
                   }};
}

TEST_P(ByteReaderWidth, ReadsZeroAndNothingWhenShort) {
  const auto& c = GetParam();
  // The bytes are nonzero so that an integer assembled from a partial read would not pass for the
  // expected 0.
  const std::vector<std::uint8_t> bytes(c.width - 1, 0x01);
  BinaryReader reader(bytes, "f");
  EXPECT_FALSE(c.able(reader));
  EXPECT_EQ(c.readOnce(reader), 0);
  EXPECT_EQ(reader.Position(), 0u);
  // Offset 0 is a recorded shortage here, distinct from the empty result expected after a complete
  // read.
  EXPECT_EQ(reader.FirstShortRead(), 0u);
}

TEST_P(ByteReaderWidth, ReadsItsWidthWhenExactlyThatRemains) {
  const auto& c = GetParam();
  // As a float, 0x41414141 is about 12.08, which still gives 12 after the cast to an integer.
  const std::vector<std::uint8_t> bytes(c.width, 0x41);  // nonzero as every type
  BinaryReader reader(bytes, "f");
  EXPECT_TRUE(c.able(reader));
  EXPECT_NE(c.readOnce(reader), 0);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_FALSE(reader.FirstShortRead());
}

INSTANTIATE_TEST_SUITE_P(Readers, ByteReaderWidth,
                         testing::Values(Case<UShortReader>("UShort", 2), Case<IntReader>("Int", 4),
                                         Case<UIntReader>("UInt", 4), Case<LongReader>("Long", 8),
                                         Case<ULongReader>("ULong", 8), Case<FloatReader>("Float", 4),
                                         Case<DoubleReader>("Double", 8)),
                         [](const testing::TestParamInfo<FixedCase>& info) { return info.param.name; });

TEST(ByteReader, ValuesDecodeLittleEndianAndSigned) {
  // The first four bytes form 0xFFFFFFFE, which is -2 as a signed int; the next four form
  // 0x3F800000, the bit pattern of 1.0f; the last two form 0x1234.
  const auto bytes = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x34, 0x12});
  BinaryReader reader(bytes, "f");
  IntReader ints(reader);
  FloatReader floats(reader);
  UShortReader ushorts(reader);
  EXPECT_EQ(ints.Read(), -2);
  EXPECT_EQ(floats.Read(), 1.0f);
  EXPECT_EQ(ushorts.Read(), 0x1234);
}

TEST(ByteReader, NarrowerReaderTakesWhatAWiderOneLeft) {
  const auto bytes = Bytes({0x2A, 0x00, 0x00});
  BinaryReader reader(bytes, "f");
  LongReader longs(reader);
  UShortReader ushorts(reader);
  // Three bytes are too few for eight, so nothing is consumed and the 16-bit reader still finds
  // 0x2A, 0x00 at the start.
  EXPECT_EQ(longs.Read(), 0);
  EXPECT_EQ(ushorts.Read(), 42);
  EXPECT_EQ(ushorts.Read(), 0);  // one byte left: too short
  EXPECT_EQ(reader.Remaining(), 1u);
}

TEST(ByteReader, StringReaderNeedsOneByteAndReadsEmptyAtTheEnd) {
  // A lone 0x00 prefix is a complete empty string and consumes one byte; the final read also gives
  // "" but from exhausted data, without throwing.
  const auto bytes = Bytes({0x00, 0x02, 0x68, 0x69});
  BinaryReader reader(bytes, "f");
  StringReader strings(reader);
  EXPECT_TRUE(strings.IsAbleToRead());
  EXPECT_EQ(strings.Read(), "");
  EXPECT_EQ(strings.Read(), "hi");
  EXPECT_FALSE(strings.IsAbleToRead());
  EXPECT_EQ(strings.Read(), "");
}

TEST(ByteReader, LongLengthPrefixIsSevenBitsPerByteLowestFirst) {
  // 0xAC carries 44 in its low seven bits plus the continuation bit, and 0x02 adds 2 * 128, giving
  // 300.
  std::vector<std::uint8_t> bytes = Bytes({0xAC, 0x02});  // 300
  bytes.insert(bytes.end(), 300, 'q');
  BinaryReader reader(bytes, "f");
  StringReader strings(reader);
  EXPECT_EQ(strings.Read(), std::string(300, 'q'));
}

TEST(ByteReader, StringPastTheEndThrowsAndConsumesNothing) {
  // After the 16-bit value, the prefix at byte 2 asks for 4 bytes while only one follows. The
  // position must return to the prefix, not stay behind it.
  const auto bytes = Bytes({0x01, 0x00, 0x04, 0x61});
  BinaryReader reader(bytes, "slot.bin");
  UShortReader ushorts(reader);
  StringReader strings(reader);
  ushorts.Read();
  EXPECT_THROW(strings.Read(), SaveFileError);
  EXPECT_EQ(reader.Position(), 2u);
}

TEST(ByteReader, CreateFillsElementZeroFirst) {
  const auto bytes = Bytes({1, 0, 2, 0, 3, 0});
  BinaryReader reader(bytes, "f");
  UShortReader ushorts(reader);
  // The first value read lands at index 0. This uses up the data, so the zero-count call below
  // runs at the end and must still yield an empty vector.
  EXPECT_EQ(*SavableAPIUtils::Create<std::uint16_t>(3, ushorts), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_TRUE(SavableAPIUtils::Create<std::uint16_t>(0, ushorts)->empty());
}
