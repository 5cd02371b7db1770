// BinaryReader: the little-endian reads and the string length prefix of a save file.

#include "template/savable/binary_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "template/savable/save_file_error.h"
#include "tests/template/savable/savable_test_support.h"

using savable_test::Bytes;
using savable_test::GuardedBytes;

namespace {

// A value that ends the data reads exactly its own bytes: the data sits right before an unreadable
// page, so a reader that touches one byte more faults here.
struct LastValueCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::function<std::uint64_t(BinaryReader&)> read;
  std::uint64_t expected;
};
void PrintTo(const LastValueCase& c, std::ostream* os) { *os << c.name; }

class BinaryReaderLastValue : public testing::TestWithParam<LastValueCase> {};

TEST_P(BinaryReaderLastValue, ReadsNoByteBeyondTheData) {
  const LastValueCase& c = GetParam();
  const GuardedBytes data(c.bytes);
  BinaryReader reader(data.Span(), "slot.bin");
  EXPECT_EQ(c.read(reader), c.expected);
  EXPECT_EQ(reader.Position(), c.bytes.size());
  EXPECT_EQ(reader.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, BinaryReaderLastValue,
    testing::Values(
        LastValueCase{"UInt16", Bytes({0x34, 0x12}), [](BinaryReader& r) { return r.ReadUInt16(); }, 0x1234},
        LastValueCase{"UInt32", Bytes({0x78, 0x56, 0x34, 0x12}), [](BinaryReader& r) { return r.ReadUInt32(); },
                      0x12345678},
        LastValueCase{"UInt64", Bytes({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81}),
                      [](BinaryReader& r) { return r.ReadUInt64(); }, 0x8102030405060708ull},
        // An id, then a 32-bit value as the file's last bytes (a file cut after a value).
        LastValueCase{"UInt32AfterAnId", Bytes({0x07, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
                      [](BinaryReader& r) {
                        r.ReadUInt16();
                        return r.ReadUInt32();
                      },
                      0xFFFFFFFFu},
        LastValueCase{"UInt64AfterAnId", Bytes({0x07, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0x80}),
                      [](BinaryReader& r) {
                        r.ReadUInt16();
                        return r.ReadUInt64();
                      },
                      0x8000000000000001ull},
        LastValueCase{"String", Bytes({0x03, 0x61, 0x62, 0x63}),
                      [](BinaryReader& r) { return static_cast<std::uint64_t>(r.ReadString() == "abc"); }, 1}),
    [](const testing::TestParamInfo<LastValueCase>& info) { return info.param.name; });

// The length prefix: up to five 7-bit groups, lowest first, for a length that fits a signed 32-bit
// count. Each string here starts at byte 2, after a 16-bit count; the errors name the file and that
// offset, and a failed read consumes nothing.
struct PrefixCase {
  const char* name;
  std::vector<std::uint8_t> string;  // the prefix and what follows it
  const char* value;                 // the string read, or nullptr when the read fails
  const char* detail;                // the error's detail when it fails
};
void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }

class BinaryReaderLengthPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(BinaryReaderLengthPrefix, ReadsOrFailsAtThePrefix) {
  const PrefixCase& c = GetParam();
  auto bytes = Bytes({0x01, 0x00});
  bytes.insert(bytes.end(), c.string.begin(), c.string.end());
  const GuardedBytes data(bytes);
  BinaryReader reader(data.Span(), "slot.bin");
  reader.ReadUInt16();
  if (c.value != nullptr) {
    EXPECT_EQ(reader.ReadString(), c.value);
    EXPECT_EQ(reader.Remaining(), 0u);
    return;
  }
  try {
    reader.ReadString();
    FAIL() << "read a string from a damaged prefix";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Path(), "slot.bin");
    EXPECT_EQ(e.Offset(), 2);
    EXPECT_EQ(e.Detail(), c.detail);
  }
  EXPECT_EQ(reader.Position(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryReaderLengthPrefix,
    testing::Values(
        PrefixCase{"OneByte", Bytes({0x01, 0x7A}), "z", nullptr},
        PrefixCase{"EmptyString", Bytes({0x00}), "", nullptr},
        // A fifth group is still a valid prefix, also when it spells a small length.
        PrefixCase{"FiveGroupsSpellingOne", Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x7A}), "z", nullptr},
        PrefixCase{"FiveGroupsPastTheEnd", Bytes({0x80, 0x80, 0x80, 0x80, 0x01, 0x7A}), nullptr,
                   "string of 268435456 bytes runs past the end of the data (1 left)"},
        PrefixCase{"SixGroups", Bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x00, 0x7A}), nullptr,
                   "string length prefix is longer than 5 bytes"},
        // The largest count is a length like any other: the file is just too short for it.
        PrefixCase{"LargestLengthPastTheEnd", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x61}), nullptr,
                   "string of 2147483647 bytes runs past the end of the data (1 left)"},
        PrefixCase{"OnePastTheLargestLength", Bytes({0x80, 0x80, 0x80, 0x80, 0x08, 0x61}), nullptr,
                   "string length 2147483648 is out of range"},
        PrefixCase{"LengthOneMoreThanLeft", Bytes({0x03, 0x61, 0x62}), nullptr,
                   "string of 3 bytes runs past the end of the data (2 left)"},
        PrefixCase{"PrefixCutAfterAContinuation", Bytes({0x80}), nullptr,
                   "string length prefix runs past the end of the data"}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return info.param.name; });

TEST(BinaryReader, FirstShortReadKeepsTheEarliestOffset) {
  const auto bytes = Bytes({1, 0, 2, 0});
  BinaryReader reader(bytes, "slot.bin");
  EXPECT_FALSE(reader.FirstShortRead());
  reader.ReadUInt16();
  reader.NoteShortRead();
  reader.ReadUInt16();
  reader.NoteShortRead();
  EXPECT_EQ(reader.FirstShortRead(), 2u);
}

}  // namespace
