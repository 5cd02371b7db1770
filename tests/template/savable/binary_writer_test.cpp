// BinaryWriter: the buffer a save file is written from, and how it grows.

#include "template/savable/binary_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/template/savable/savable_test_support.h"

using savable_test::Bytes;
using savable_test::Padded;

namespace {

// Writes `n` bytes (n even) as 16-bit words 0x0101, 0x0202, ...
void WriteWords(BinaryWriter& w, std::size_t n) {
  for (std::size_t i = 0; i < n / 2; ++i) w.WriteUInt16(static_cast<std::uint16_t>(((i + 1) & 0xFF) * 0x0101));
}

// The buffer takes 256 bytes on the first write, stays while the data fits (also exactly), and
// grows to the larger of twice its size and what the data needs.
struct GrowthCase {
  const char* name;
  std::vector<std::size_t> writes;  // word runs of these byte counts, or a string when odd
  std::size_t length;
  std::size_t buffer;
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class BinaryWriterGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(BinaryWriterGrowth, BufferSizeAfterTheWrites) {
  const GrowthCase& c = GetParam();
  BinaryWriter w;
  for (const std::size_t n : c.writes) {
    if (n % 2 == 0) {
      WriteWords(w, n);
    } else {
      w.WriteString(std::string(n - 2, 's'));  // a 2-byte prefix (n - 2 >= 128) then the bytes
    }
  }
  EXPECT_EQ(w.Length(), c.length);
  EXPECT_EQ(w.Buffer().size(), c.buffer);
  for (std::size_t i = c.length; i < w.Buffer().size(); ++i) ASSERT_EQ(w.Buffer()[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryWriterGrowth,
    testing::Values(GrowthCase{"NothingWritten", {}, 0, 0},
                    GrowthCase{"FirstWordTakes256", {2}, 2, 256},
                    GrowthCase{"ExactlyFullStays", {256}, 256, 256},
                    GrowthCase{"FullInTwoRunsStays", {128, 128}, 256, 256},
                    GrowthCase{"OneWordMoreDoubles", {258}, 258, 512},
                    GrowthCase{"ExactlyFullAfterDoublingStays", {512}, 512, 512},
                    GrowthCase{"BigFirstWriteTakesWhatItNeeds", {1001}, 1001, 1001},
                    GrowthCase{"BigWriteAfterDataTakesWhatItNeeds", {2, 1001}, 1003, 1003},
                    GrowthCase{"DoubleWhenThatIsMore", {254, 131}, 385, 512}),
    [](const testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

TEST(BinaryWriter, TakeBufferHandsOverTheDataAndTheNextWriteStartsAfresh) {
  BinaryWriter w;
  w.WriteUInt32(0xA1B2C3D4u);
  w.WriteString("hi");
  EXPECT_EQ(w.TakeBuffer(), Padded(Bytes({0xD4, 0xC3, 0xB2, 0xA1, 0x02, 'h', 'i'}), 256));
  EXPECT_EQ(w.Length(), 0u);
  EXPECT_TRUE(w.Buffer().empty());

  w.WriteUInt16(0xABCD);
  EXPECT_EQ(w.Length(), 2u);
  EXPECT_EQ(w.TakeBuffer(), Padded(Bytes({0xCD, 0xAB}), 256));
}

TEST(BinaryWriter, LengthPrefixIsSevenBitsPerByteLowestFirst) {
  for (const auto& [length, prefix] : std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>{
           {0, Bytes({0x00})}, {127, Bytes({0x7F})}, {128, Bytes({0x80, 0x01})}, {300, Bytes({0xAC, 0x02})},
           {16384, Bytes({0x80, 0x80, 0x01})}}) {
    BinaryWriter w;
    w.WriteString(std::string(length, 'x'));
    ASSERT_EQ(w.Length(), prefix.size() + length) << length;
    EXPECT_EQ(std::vector<std::uint8_t>(w.Buffer().begin(), w.Buffer().begin() + static_cast<std::ptrdiff_t>(prefix.size())),
              prefix)
        << length;
  }
}

}  // namespace
