#include "template/savable/savable_thread.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "template/savable/save_file_error.h"
#include "template/savable/savable_api_utils.h"
#include "tests/template/savable/savable_test_support.h"

using savable_test::Bytes;
using savable_test::Padded;
using savable_test::RecordingFileInterface;

namespace {

// A container holding a record that the test fills by hand.
class RecordContainer : public ISavableContainer {
 public:
  std::uint64_t SavedTimes() const override { return times; }
  ::DataSource DataSource() const override { return data; }
  std::unique_lock<std::mutex> LockDataSource() const override { return std::unique_lock(mutex); }

  ::DataSource data;
  std::uint64_t times = 0;
  mutable std::mutex mutex;
};

const std::string kPath = "/saves/slot.bin";

std::vector<std::uint8_t> WriteOnce(const ::DataSource& data) {
  RecordingFileInterface file;
  RecordContainer container;
  container.data = data;
  SavableThread thread({kPath}, file, container);
  thread.WriteFile();
  EXPECT_EQ(file.Writes().size(), 1u);
  return file.ReadBytes(kPath);
}

::DataSource ReadOnce(std::vector<std::uint8_t> bytes) {
  RecordingFileInterface file;
  file.Put(kPath, std::move(bytes));
  RecordContainer container;
  SavableThread thread({kPath}, file, container);
  ::DataSource d;
  thread.ReadFile(d);
  return d;
}

template <class T>
std::vector<T> V(const SavableArray<T>& a) {
  return a ? *a : std::vector<T>{};
}

}  // namespace

TEST(SaveFileFormat, WalkthroughOneIntIsTwentyBytesThenZeroFill) {
  ::DataSource d;
  SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, 7, 42);
  const auto bytes = WriteOnce(d);
  const auto expected = Padded(Bytes({0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x07, 0x00,  //
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                               256);
  EXPECT_EQ(bytes, expected);

  const ::DataSource back = ReadOnce(bytes);
  EXPECT_EQ(back.CountInts, 1);
  EXPECT_EQ(V(back.IntIds), std::vector<std::uint16_t>{7});
  EXPECT_EQ(V(back.Ints), std::vector<std::int32_t>{42});
}

TEST(SaveFileFormat, StringTableExampleAfterSixEmptyTables) {
  ::DataSource d;
  SavableAPIUtils::Update<std::string>(d.CountString, d.StringIds, d.Strings, 3, "abc");
  const auto bytes = WriteOnce(d);
  const auto expected = Padded(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                      0x01, 0x00, 0x03, 0x61, 0x62, 0x63, 0x03, 0x00}),
                               256);
  EXPECT_EQ(bytes, expected);
}

TEST(SaveFileFormat, EmptyStoreIs256ZeroBytes) {
  EXPECT_EQ(WriteOnce(::DataSource{}), std::vector<std::uint8_t>(256, 0));
}

TEST(SaveFileFormat, ValuesAreLittleEndianInTheirOwnEncoding) {
  ::DataSource d;
  SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, 0x0102, -2);
  SavableAPIUtils::Update<std::uint32_t>(d.CountUInts, d.UIntIds, d.UInts, 1, 0xA1B2C3D4u);
  SavableAPIUtils::Update<std::int64_t>(d.CountLong, d.LongIds, d.Longs, 2, -1);
  SavableAPIUtils::Update<std::uint64_t>(d.CountULong, d.ULongIds, d.ULongs, 3, 0x0102030405060708ull);
  SavableAPIUtils::Update<float>(d.CountFloat, d.FloatIds, d.Floats, 4, 1.0f);
  SavableAPIUtils::Update<double>(d.CountDouble, d.DoubleIds, d.Doubles, 5, -2.0);
  SavableAPIUtils::Update<std::string>(d.CountString, d.StringIds, d.Strings, 6, "\xC3\xA9");
  const auto bytes = WriteOnce(d);
  const auto expected = Bytes({
      0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01,                          // int -2, id 0x0102
      0x01, 0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x01, 0x00,                          // uint
      0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00,  // long -1
      0x01, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x03, 0x00,  // ulong
      0x01, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x04, 0x00,                          // float 1.0
      0x01, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xC0, 0x05, 0x00,                    // double -2.0
      0x01, 0x00, 0x02, 0xC3, 0xA9, 0x06, 0x00,                                // "é" is two UTF-8 bytes
  });
  EXPECT_EQ(bytes, Padded(expected, 256));
}

TEST(SaveFileFormat, AllTablesRoundTripInOrder) {
  ::DataSource d;
  for (std::uint16_t i = 0; i < 40; ++i) {
    const auto id = static_cast<std::uint16_t>(1000 - i * 7);
    SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, id, -i * 1000003);
    SavableAPIUtils::Update<std::uint32_t>(d.CountUInts, d.UIntIds, d.UInts, id, 4000000000u + i);
    SavableAPIUtils::Update<std::int64_t>(d.CountLong, d.LongIds, d.Longs, id, INT64_MIN + i);
    SavableAPIUtils::Update<std::uint64_t>(d.CountULong, d.ULongIds, d.ULongs, id, UINT64_MAX - i);
    SavableAPIUtils::Update<float>(d.CountFloat, d.FloatIds, d.Floats, id, 0.1f * static_cast<float>(i));
    SavableAPIUtils::Update<double>(d.CountDouble, d.DoubleIds, d.Doubles, id, 1.0 / (i + 1));
    SavableAPIUtils::Update<std::string>(d.CountString, d.StringIds, d.Strings, id, std::string(i * 5, 'x'));
  }
  const ::DataSource back = ReadOnce(WriteOnce(d));
  EXPECT_EQ(V(back.IntIds), V(d.IntIds));
  EXPECT_EQ(V(back.Ints), V(d.Ints));
  EXPECT_EQ(V(back.UInts), V(d.UInts));
  EXPECT_EQ(V(back.Longs), V(d.Longs));
  EXPECT_EQ(V(back.ULongs), V(d.ULongs));
  EXPECT_EQ(V(back.Floats), V(d.Floats));
  EXPECT_EQ(V(back.Doubles), V(d.Doubles));
  EXPECT_EQ(V(back.Strings), V(d.Strings));
  EXPECT_EQ(V(back.StringIds), V(d.StringIds));
  EXPECT_EQ(back.CountString, 40);
}

// The file is the writer's whole buffer: 256 bytes, then doubling, or exactly what one write needs
// when that is more.
TEST(SaveFileFormat, BufferGrowsToDoubleOrToWhatTheDataNeeds) {
  ::DataSource d;
  for (std::uint16_t i = 0; i < 40; ++i) SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, i, i);
  // 2 + 40*4 + 40*2 + 12 = 254 bytes of data: still one 256-byte buffer.
  EXPECT_EQ(WriteOnce(d).size(), 256u);
  SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, 40, 40);
  EXPECT_EQ(WriteOnce(d).size(), 512u);

  ::DataSource s;
  SavableAPIUtils::Update<std::string>(s.CountString, s.StringIds, s.Strings, 1, std::string(2000, 'a'));
  // 12 bytes of counts, the string count and its 2-byte length prefix, then 2000 bytes at once grow
  // the buffer to the 2016 bytes needed; the id after it doubles that.
  const auto bytes = WriteOnce(s);
  EXPECT_EQ(bytes.size(), 4032u);
  EXPECT_EQ(V(ReadOnce(bytes).Strings), V(s.Strings));
}

// The file holds only the entries present in a table's count, ids and values alike, so a record
// whose count and arrays disagree (or whose arrays are absent) still encodes a table that reads back.
struct UnevenTableCase {
  const char* name;
  std::uint16_t count;
  SavableArray<std::int32_t> values;
  SavableArray<std::uint16_t> ids;
  std::vector<std::int32_t> writtenValues;
  std::vector<std::uint16_t> writtenIds;
};
void PrintTo(const UnevenTableCase& c, std::ostream* os) { *os << c.name; }

template <class T>
SavableArray<T> A(std::vector<T> v) {
  return std::make_shared<std::vector<T>>(std::move(v));
}

class SaveFileUnevenTable : public testing::TestWithParam<UnevenTableCase> {};

TEST_P(SaveFileUnevenTable, WritesTheEntriesAllThreeHold) {
  const UnevenTableCase& c = GetParam();
  ::DataSource d;
  d.CountInts = c.count;
  d.Ints = c.values;
  d.IntIds = c.ids;
  const auto bytes = SavableThread::Encode(d);
  std::vector<std::uint8_t> expected = Bytes({static_cast<int>(c.writtenIds.size()), 0});
  for (const std::int32_t v : c.writtenValues) {
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b)));
  }
  for (const std::uint16_t id : c.writtenIds) {
    expected.push_back(static_cast<std::uint8_t>(id));
    expected.push_back(static_cast<std::uint8_t>(id >> 8));
  }
  EXPECT_EQ(bytes, Padded(expected, 256));
  const ::DataSource back = SavableThread::Decode(bytes, kPath);
  EXPECT_EQ(V(back.Ints), c.writtenValues);
  EXPECT_EQ(V(back.IntIds), c.writtenIds);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SaveFileUnevenTable,
    testing::Values(
        UnevenTableCase{"CountBelowTheArrays", 1, A<std::int32_t>({5, 6}), A<std::uint16_t>({1, 2}), {5}, {1}},
        UnevenTableCase{"FewerValues", 3, A<std::int32_t>({5, 6}), A<std::uint16_t>({1, 2, 3}), {5, 6}, {1, 2}},
        UnevenTableCase{"FewerIds", 3, A<std::int32_t>({5, 6, 7}), A<std::uint16_t>({1, 2}), {5, 6}, {1, 2}},
        UnevenTableCase{"NoValueArray", 1, nullptr, A<std::uint16_t>({1}), {}, {}},
        UnevenTableCase{"NoIdArray", 1, A<std::int32_t>({5}), nullptr, {}, {}},
        UnevenTableCase{"NoArrays", 2, nullptr, nullptr, {}, {}}),
    [](const testing::TestParamInfo<UnevenTableCase>& info) { return info.param.name; });

TEST(SaveFileFormat, ZeroLengthReadsAsSevenEmptyTablesWithArrays) {
  engine::LogCapture log;
  const ::DataSource d = ReadOnce({});
  for (const auto* ids : {&d.IntIds, &d.UIntIds, &d.LongIds, &d.ULongIds, &d.FloatIds, &d.DoubleIds, &d.StringIds}) {
    ASSERT_TRUE(*ids);
    EXPECT_TRUE((*ids)->empty());
  }
  ASSERT_TRUE(d.Ints && d.UInts && d.Longs && d.ULongs && d.Floats && d.Doubles && d.Strings);
  EXPECT_EQ(d.CountInts + d.CountUInts + d.CountLong + d.CountULong + d.CountFloat + d.CountDouble + d.CountString, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(SaveFileFormat, DataEndingExactlyAtTheEndReadsCompletely) {
  engine::LogCapture log;
  const ::DataSource d = ReadOnce(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                         0x01, 0x00, 0x01, 0x7A, 0x09, 0x00}));
  EXPECT_EQ(V(d.Strings), std::vector<std::string>{"z"});
  EXPECT_EQ(V(d.StringIds), std::vector<std::uint16_t>{9});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(SaveFileFormat, ReaderStopsAfterTheStringTable) {
  auto bytes = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x7A, 0x09, 0x00});
  for (int i = 0; i < 50; ++i) bytes.push_back(0xFF);  // a string prefix of 0xFF.. would be malformed
  const ::DataSource d = ReadOnce(bytes);
  EXPECT_EQ(V(d.Strings), std::vector<std::string>{"z"});
}

// Truncation: values the file is too short for read as 0 and leave the position alone, so a
// narrower id after them may take the leftover bytes. Cut points of the one-int example file.
struct TruncationCase {
  const char* name;
  std::size_t length;
  std::vector<std::uint16_t> ids;
  std::vector<std::int32_t> values;
  bool warns;
};
void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.name; }

class SaveFileTruncation : public testing::TestWithParam<TruncationCase> {};

TEST_P(SaveFileTruncation, ReadsZerosWhereBytesAreMissing) {
  const TruncationCase& c = GetParam();
  auto full = Bytes({0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  full.resize(c.length);
  engine::LogCapture log;
  const ::DataSource d = ReadOnce(full);
  EXPECT_EQ(d.CountInts, c.ids.size());
  EXPECT_EQ(V(d.IntIds), c.ids);
  EXPECT_EQ(V(d.Ints), c.values);
  EXPECT_EQ(d.CountUInts + d.CountLong + d.CountULong + d.CountFloat + d.CountDouble + d.CountString, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, kPath), c.warns ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    CutPoints, SaveFileTruncation,
    testing::Values(TruncationCase{"Empty", 0, {}, {}, false},
                    TruncationCase{"HalfACount", 1, {}, {}, true},
                    TruncationCase{"CountOnly", 2, {0}, {0}, true},
                    TruncationCase{"HalfAValueBecomesTheId", 4, {42}, {0}, true},
                    TruncationCase{"ValueWithoutId", 6, {0}, {42}, true},
                    TruncationCase{"HalfAnId", 7, {0}, {42}, true},
                    TruncationCase{"IntTableOnly", 8, {7}, {42}, true},
                    TruncationCase{"LastCountHalf", 19, {7}, {42}, true},
                    TruncationCase{"Complete", 20, {7}, {42}, false}),
    [](const testing::TestParamInfo<TruncationCase>& info) { return info.param.name; });

TEST(SaveFileFormat, StringTableCutAfterItsCountReadsOneEmptyStringUnderIdZero) {
  const ::DataSource d = ReadOnce(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00}));
  EXPECT_EQ(V(d.Strings), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(V(d.StringIds), (std::vector<std::uint16_t>{0, 0}));
}

// A string that promises more bytes than remain is damage, not truncation: a clear error with the
// file and the offset of its length prefix.
struct DamagedStringCase {
  const char* name;
  std::vector<std::uint8_t> tail;  // after the six empty tables and the string count 01 00
  std::int64_t offset;
};
void PrintTo(const DamagedStringCase& c, std::ostream* os) { *os << c.name; }

class SaveFileDamagedString : public testing::TestWithParam<DamagedStringCase> {};

TEST_P(SaveFileDamagedString, FailsNamingFileAndOffset) {
  auto bytes = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00});
  bytes.insert(bytes.end(), GetParam().tail.begin(), GetParam().tail.end());
  try {
    ReadOnce(bytes);
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Path(), kPath);
    EXPECT_EQ(e.Offset(), GetParam().offset);
    EXPECT_NE(std::string(e.what()).find(kPath), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("byte " + std::to_string(GetParam().offset)), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileDamagedString,
    testing::Values(DamagedStringCase{"LengthPastEnd", Bytes({0x05, 0x61, 0x62}), 14},
                    DamagedStringCase{"PrefixCutInTheMiddle", Bytes({0x80}), 14},
                    DamagedStringCase{"PrefixTooLong", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), 14},
                    DamagedStringCase{"LengthOutOfRange", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 14},
                    DamagedStringCase{"HugeLengthInA256ByteFile", Padded(Bytes({0xFF, 0xFF, 0x7F}), 242), 14}),
    [](const testing::TestParamInfo<DamagedStringCase>& info) { return info.param.name; });

TEST(SaveFileFormat, MissingFileReadsAsEmptyTables) {
  RecordingFileInterface file;
  RecordContainer container;
  SavableThread thread({kPath}, file, container);
  ::DataSource d;
  SavableAPIUtils::Update<std::int32_t>(d.CountInts, d.IntIds, d.Ints, 1, 1);
  EXPECT_EQ(&thread.ReadFile(d), &d);
  EXPECT_EQ(d.CountInts, 0);
  EXPECT_TRUE(d.Ints->empty());
}

// --- The worker ---------------------------------------------------------------------------------

TEST(SavableThreadWorker, StartingTwiceWarnsAndKeepsOneWorker) {
  engine::LogCapture log;
  RecordingFileInterface file;
  RecordContainer container;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(1));
  thread.StartAutoSave();
  thread.StartAutoSave();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Thread is already started"), 1);
  thread.Dispose();
  EXPECT_EQ(file.Attempts(), 0);  // nothing was ever changed
}

TEST(SavableThreadWorker, RetriesFailingWritesUntilOneSucceedsAndLogsOnce) {
  engine::LogCapture log;
  RecordingFileInterface file;
  file.FailNext(3);
  RecordContainer container;
  SavableAPIUtils::Update<std::int32_t>(container.data.CountInts, container.data.IntIds, container.data.Ints, 7, 42);
  container.times = 1;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(1));
  thread.StartAutoSave();
  ASSERT_TRUE(file.WaitForWrites(1));
  thread.Dispose();
  EXPECT_EQ(file.Attempts(), 4);
  EXPECT_EQ(file.Writes().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "write failed"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "written again"), 1);
}

TEST(SavableThreadWorker, DisposeAfterFailuresTriesOneLastWrite) {
  engine::LogCapture log;
  RecordingFileInterface file;
  file.FailNext(1000000);
  RecordContainer container;
  container.times = 1;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(1));
  thread.StartAutoSave();
  ASSERT_TRUE(file.WaitForAttempts(3));
  thread.Dispose();
  EXPECT_TRUE(file.Writes().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "last write at dispose failed"), 1);
}

TEST(SavableThreadWorker, StartAfterDisposeIsRefused) {
  engine::LogCapture log;
  RecordingFileInterface file;
  RecordContainer container;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(1));
  thread.StartAutoSave();
  thread.Dispose();
  thread.StartAutoSave();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "disposed"), 1);
}

TEST(SavableThreadWorker, DisposeWithoutStartWritesNothing) {
  RecordingFileInterface file;
  RecordContainer container;
  container.times = 5;
  {
    SavableThread thread({kPath}, file, container);
  }
  EXPECT_EQ(file.Attempts(), 0);
}

// --- Passes between frames (builds without threads) ----------------------------------------------

TEST(SavableThreadFrameLoop, PassesRunAtTheEndOfFramesOneWritePerPassHoweverManyChanges) {
  RecordingFileInterface file;
  RecordContainer container;
  container.times = 1;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(0), SavableThread::PassRunner::FrameLoop);
  thread.StartAutoSave();
  EXPECT_EQ(file.Attempts(), 0);  // nothing runs outside the frame loop
  engine::Engine::RunFrame();
  EXPECT_EQ(file.Writes().size(), 1u);
  container.times = 2;
  container.times = 3;
  engine::Engine::RunFrame();
  engine::Engine::RunFrame();  // no change since: no write
  EXPECT_EQ(file.Writes().size(), 2u);
  thread.Dispose();
  container.times = 4;
  engine::Engine::RunFrame();  // the hook is gone with Dispose
  EXPECT_EQ(file.Attempts(), 2);
}

// An interval longer than the machine can have been running: the first pass still comes at the end
// of the first frame (it does not wait for the interval to pass since some earlier moment).
TEST(SavableThreadFrameLoop, KeepsThePassIntervalAndDisposeWritesWhatIsLeft) {
  RecordingFileInterface file;
  RecordContainer container;
  container.times = 1;
  const std::chrono::milliseconds fiftyYears = std::chrono::hours(24 * 365 * 50);
  SavableThread thread({kPath}, file, container, fiftyYears, SavableThread::PassRunner::FrameLoop);
  thread.StartAutoSave();
  engine::Engine::RunFrame();  // the first pass comes at once
  EXPECT_EQ(file.Writes().size(), 1u);
  container.times = 2;
  engine::Engine::RunFrames(5);  // the next one only after the interval
  EXPECT_EQ(file.Writes().size(), 1u);
  thread.Dispose();
  EXPECT_EQ(file.Writes().size(), 2u);
}

TEST(SavableThreadFrameLoop, RetriesFailingWritesOnLaterPassesAndLogsOnce) {
  engine::LogCapture log;
  RecordingFileInterface file;
  file.FailNext(2);
  RecordContainer container;
  container.times = 1;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(0), SavableThread::PassRunner::FrameLoop);
  thread.StartAutoSave();
  thread.StartAutoSave();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Thread is already started"), 1);
  engine::Engine::RunFrames(4);
  EXPECT_EQ(file.Attempts(), 3);
  EXPECT_EQ(file.Writes().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "write failed"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "written again"), 1);
}

// Each run of failed writes logs one error when it begins and one note when a write succeeds again;
// a later run logs again. Failing writes are retried on every pass, whatever the file interface
// throws (a std::exception or anything else).
struct FailureRunCase {
  const char* name;
  bool unknown;
  const char* error;
};
void PrintTo(const FailureRunCase& c, std::ostream* os) { *os << c.name; }

class SavableThreadFailureRuns : public testing::TestWithParam<FailureRunCase> {};

TEST_P(SavableThreadFailureRuns, LogOncePerRunAndRetryEveryPass) {
  const FailureRunCase& c = GetParam();
  engine::LogCapture log;
  RecordingFileInterface file;
  RecordContainer container;
  SavableThread thread({kPath}, file, container, std::chrono::milliseconds(0), SavableThread::PassRunner::FrameLoop);
  thread.StartAutoSave();

  file.FailNext(2, c.unknown);
  container.times = 1;
  engine::Engine::RunFrames(2);  // two failures: one error
  EXPECT_EQ(file.Attempts(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
  engine::Engine::RunFrame();  // the retry succeeds: one note
  EXPECT_EQ(file.Writes().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "written again"), 1);

  container.times = 2;
  engine::Engine::RunFrame();  // an ordinary write after the recovery: no note
  EXPECT_EQ(file.Writes().size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "written again"), 1);

  file.FailNext(3, c.unknown);
  container.times = 3;
  engine::Engine::RunFrames(4);  // a second run: its own error, three retries, then its own note
  EXPECT_EQ(file.Attempts(), 8);
  EXPECT_EQ(file.Writes().size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "written again"), 2);
  engine::Engine::RunFrame();  // nothing changed since: no write
  EXPECT_EQ(file.Attempts(), 8);
}

INSTANTIATE_TEST_SUITE_P(Errors, SavableThreadFailureRuns,
                         testing::Values(FailureRunCase{"StdException", false, "write failed (disk is read-only)"},
                                         FailureRunCase{"UnknownError", true, "write failed with an unknown error"}),
                         [](const testing::TestParamInfo<FailureRunCase>& info) { return info.param.name; });

// Dispose of a store whose worker never started neither waits nor writes; of a started store it
// removes the frame hook (later frames run no pass) and writes what is left once.
TEST(SavableThreadFrameLoop, DisposeRemovesTheHookOnceAndWritesWhatIsLeft) {
  RecordingFileInterface file;
  RecordContainer container;
  container.times = 1;
  auto thread = std::make_unique<SavableThread>(SavableContext{kPath}, file, container, std::chrono::hours(1),
                                                SavableThread::PassRunner::FrameLoop);
  thread->StartAutoSave();
  engine::Engine::RunFrame();
  container.times = 2;
  thread->Dispose();
  EXPECT_EQ(file.Writes().size(), 2u);
  thread->Dispose();
  thread.reset();
  container.times = 3;
  engine::Engine::RunFrames(2);  // a hook left behind would run a pass on the destroyed thread
  EXPECT_EQ(file.Attempts(), 2);
}

// Dispose wakes the worker from its pause between passes instead of waiting the pause out: with an
// hour between passes this returns at once (and would hang for the hour otherwise).
TEST(SavableThreadWorker, DisposeWakesTheWorkerFromItsPause) {
  RecordingFileInterface file;
  RecordContainer container;
  container.times = 1;
  SavableThread thread({kPath}, file, container, std::chrono::hours(1));
  thread.StartAutoSave();
  ASSERT_TRUE(file.WaitForWrites(1));  // the first pass is done; the worker pauses
  thread.Dispose();
  EXPECT_EQ(file.Writes().size(), 1u);
}
