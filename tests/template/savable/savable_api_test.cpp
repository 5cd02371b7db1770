#include "template/savable/savable_api.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "template/savable/local_file_interface.h"
#include "template/savable/save_file_error.h"
#include "tests/template/savable/savable_test_support.h"

using savable_test::Bytes;
using savable_test::Padded;
using savable_test::RecordingFileInterface;

namespace {

const std::string kPath = "/saves/store.bin";
constexpr std::chrono::milliseconds kFast(1);

}  // namespace

TEST(SavableAPI, WalkthroughSavesReachTheFileAndReadBack) {
  RecordingFileInterface file;
  {
    SavableAPI store({kPath}, file);
    store.SaveInt(7, 42);
    ASSERT_TRUE(file.WaitForWrites(1));
    EXPECT_EQ(file.ReadBytes(kPath),
              Padded(Bytes({0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 256));
  }
  SavableAPI again({kPath}, file);
  EXPECT_EQ(again.GetInt(7), 42);
  EXPECT_EQ(again.SavedTimes(), 0u);
}

TEST(SavableAPI, EveryTableSavesDeletesAndReadsBackThroughTheFile) {
  RecordingFileInterface file;
  {
    SavableAPI store({kPath}, file, kFast);
    store.SaveInt(1, -5);
    store.SaveUInt(1, 4000000000u);
    store.SaveLong(1, INT64_MIN);
    store.SaveULong(1, UINT64_MAX);
    store.SaveFloat(1, 2.5f);
    store.SaveDouble(1, 1e300);
    store.SaveString(1, "h\xC3\xA9llo");
    store.SaveString(2, "gone");
    store.DeleteString(2);
  }
  SavableAPI store({kPath}, file);
  EXPECT_EQ(store.GetInt(1), -5);
  EXPECT_EQ(store.GetUInt(1), 4000000000u);
  EXPECT_EQ(store.GetLong(1), INT64_MIN);
  EXPECT_EQ(store.GetULong(1), UINT64_MAX);
  EXPECT_EQ(store.GetFloat(1), 2.5);
  EXPECT_EQ(store.GetDouble(1), 1e300);
  EXPECT_EQ(store.GetString(1), "h\xC3\xA9llo");
  EXPECT_EQ(store.GetString(2, "default"), "default");
  EXPECT_EQ(*store.GetAllIdsOfString(), (std::vector<std::uint16_t>{1, 2}));
}

TEST(SavableAPI, DeletesOfEachTableRemoveOnlyThatTablesEntry) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  store.SaveInt(3, 1);
  store.SaveUInt(3, 1);
  store.SaveLong(3, 1);
  store.SaveULong(3, 1);
  store.SaveFloat(3, 1);
  store.SaveDouble(3, 1);
  store.SaveString(3, "1");
  store.DeleteInt(3);
  store.DeleteUInt(3);
  store.DeleteLong(3);
  store.DeleteULong(3);
  store.DeleteFloat(3);
  store.DeleteDouble(3);
  store.DeleteString(3);
  const ::DataSource d = store.DataSource();
  EXPECT_EQ(d.CountInts + d.CountUInts + d.CountLong + d.CountULong + d.CountFloat + d.CountDouble + d.CountString, 0);
  EXPECT_EQ(store.SavedTimes(), 14u);
}

TEST(SavableAPI, GetFloatWidensExactly) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  store.SaveFloat(1, 0.1f);
  EXPECT_EQ(store.GetFloat(1), 0.10000000149011612);
  EXPECT_EQ(store.GetFloat(2, 0.1f), 0.10000000149011612);
}

TEST(SavableAPI, CounterMovesOnSavesAndDeletesButNotOnLookups) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  store.GetInt(1, 5);
  store.GetString(2);
  EXPECT_EQ(store.SavedTimes(), 0u);
  store.SaveInt(1, 6);
  store.DeleteLong(99);  // absent: still a change
  EXPECT_EQ(store.SavedTimes(), 2u);
}

TEST(SavableAPI, LookupsAloneNeverWriteButTheNextSaveCarriesTheirDefaults) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file, kFast);
  EXPECT_EQ(store.GetLong(4, 123), 123);
  store.Dispose();
  EXPECT_EQ(file.Attempts(), 0);
  EXPECT_FALSE(file.Has(kPath));

  SavableAPI second({kPath}, file, kFast);
  second.GetLong(4, 123);
  second.DeleteInt(1);  // absent id: one rewrite of otherwise unchanged data
  ASSERT_TRUE(file.WaitForWrites(1));
  second.Dispose();
  SavableAPI third({kPath}, file);
  EXPECT_EQ(third.GetLong(4, 0), 123);
}

TEST(SavableAPI, GetAllIdsOfStringIsTheTablesOwnArray) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  store.SaveString(5, "a");
  const auto ids = store.GetAllIdsOfString();
  EXPECT_EQ(ids, store.DataSource().StringIds);
  store.SaveString(5, "b");  // in place: same array
  EXPECT_EQ(store.GetAllIdsOfString(), ids);
  store.SaveString(6, "c");  // new entry: a new array, the old handle still shows the old table
  EXPECT_NE(store.GetAllIdsOfString(), ids);
  EXPECT_EQ(*ids, std::vector<std::uint16_t>{5});
}

// Coalescing: the first write is held at a gate while 500 saves happen; they all go out in one
// second write, which holds the last state.
TEST(SavableAPI, ManySavesBetweenTwoPassesCostOneWrite) {
  RecordingFileInterface file;
  file.CloseGate();
  SavableAPI store({kPath}, file, kFast);
  store.SaveInt(1, 0);
  ASSERT_TRUE(file.WaitForAttempts(1));
  for (int i = 1; i <= 500; ++i) store.SaveInt(1, i);
  file.OpenGate();
  ASSERT_TRUE(file.WaitForWrites(2));
  store.Dispose();
  const auto writes = file.Writes();
  ASSERT_EQ(writes.size(), 2u);
  SavableAPI back({kPath}, file);
  EXPECT_EQ(back.GetInt(1), 500);
}

TEST(SavableAPI, SaveRightBeforeDisposeIsWritten) {
  RecordingFileInterface file;
  for (int round = 0; round < 20; ++round) {
    {
      SavableAPI store({kPath}, file);  // 100 ms passes: the worker has not reached the change
      store.SaveInt(1, round);
      store.SaveString(2, std::to_string(round));
    }
    SavableAPI back({kPath}, file);
    ASSERT_EQ(back.GetInt(1), round);
    ASSERT_EQ(back.GetString(2), std::to_string(round));
  }
}

TEST(SavableAPI, FailingWritesAreRetriedAndTheDataArrives) {
  engine::LogCapture log;
  RecordingFileInterface file;
  file.FailNext(5);
  SavableAPI store({kPath}, file, kFast);
  store.SaveInt(1, 11);
  ASSERT_TRUE(file.WaitForWrites(1));
  store.Dispose();
  EXPECT_EQ(file.Attempts(), 6);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, kPath), 1);
  SavableAPI back({kPath}, file);
  EXPECT_EQ(back.GetInt(1), 11);
}

TEST(SavableAPI, DamagedFileFailsConstructionWithFileAndOffsetAndWritesNothing) {
  RecordingFileInterface file;
  const auto damaged = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x09, 0x61});
  file.Put(kPath, damaged);
  try {
    SavableAPI store({kPath}, file);
    FAIL() << "constructed over a damaged file";
  } catch (const SaveFileError& e) {
    EXPECT_EQ(e.Path(), kPath);
    EXPECT_EQ(e.Offset(), 14);
  }
  EXPECT_EQ(file.Attempts(), 0);
  EXPECT_EQ(file.ReadBytes(kPath), damaged);
}

TEST(SavableAPI, UnreadableFileFailsConstruction) {
  savable_test::TempDir dir;
  LocalFileInterface local;
  // A folder where the file should be cannot be read as one.
  EXPECT_THROW(SavableAPI({dir.Path().string()}, local), SaveFileError);
}

// A table loaded full (65,535 ints) refuses a new id with a logged error; nothing stored changes
// and the refusal counts no change.
TEST(SavableAPI, FullTableRefusesANewIdAndKeepsTheFile) {
  std::vector<std::uint8_t> bytes = Bytes({0xFF, 0xFF});
  for (std::uint32_t i = 0; i < 65535; ++i) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>((i * 3) >> (8 * b)));
  }
  for (std::uint32_t i = 0; i < 65535; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i));
    bytes.push_back(static_cast<std::uint8_t>(i >> 8));
  }
  bytes.resize(bytes.size() + 12, 0);
  RecordingFileInterface file;
  file.Put(kPath, bytes);
  engine::LogCapture log;
  SavableAPI store({kPath}, file, kFast);
  store.SaveInt(65535, 1);
  EXPECT_EQ(store.GetInt(65535, 9), 9);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "65535"), 2);
  EXPECT_EQ(store.SavedTimes(), 0u);
  EXPECT_EQ(store.DataSource().CountInts, 65535);
  EXPECT_EQ(store.GetInt(65534), 65534 * 3);
  store.SaveInt(10, -1);  // present ids still save
  store.Dispose();
  SavableAPI back({kPath}, file);
  EXPECT_EQ(back.DataSource().CountInts, 65535);
  EXPECT_EQ(back.GetInt(10), -1);
  EXPECT_EQ(back.GetInt(65534), 65534 * 3);
}

// A change made while the worker writes is not marked saved by that write: the gate holds the worker
// inside its write (its copy taken without the change) while the test changes the store, and the
// next pass must write the change.
TEST(SavableAPI, AChangeMadeWhileTheWorkerWritesIsWrittenByALaterPass) {
  RecordingFileInterface file;
  file.CloseGate();
  SavableAPI store({kPath}, file, kFast);
  store.SaveInt(1, 10);
  ASSERT_TRUE(file.WaitForAttempts(1));  // the worker is inside its first write
  store.SaveInt(2, 20);
  file.OpenGate();
  ASSERT_TRUE(file.WaitForWrites(2)) << "the change made during the write was marked saved without being written";
  const auto writes = file.Writes();
  EXPECT_EQ(SavableThread::Decode(writes[0], kPath).CountInts, 1);
  EXPECT_EQ(SavableThread::Decode(writes[1], kPath).CountInts, 2);
  store.Dispose();
}

// The worker writes on every pass while the main thread adds, changes (in place) and removes
// entries. Every write must decode as a whole store, and the file after Dispose must equal the
// record in memory. Run under ThreadSanitizer this also checks that the worker's copy and encoding
// never overlap a change.
TEST(SavableAPI, ConcurrentChangesWhileTheWorkerWrites) {
  RecordingFileInterface file;
  SavableAPI store({kPath}, file, std::chrono::milliseconds(0));
  for (int i = 0; i < 20000; ++i) {
    const auto id = static_cast<std::uint16_t>(i % 97);
    store.SaveString(id, std::string(static_cast<std::size_t>(i % 50), static_cast<char>('a' + i % 26)));
    store.SaveDouble(id, i * 0.5);
    if (i % 7 == 0) store.DeleteString(static_cast<std::uint16_t>((i / 7) % 97));
    if (i % 11 == 0) store.GetInt(static_cast<std::uint16_t>(i % 300), i);
  }
  store.Dispose();
  const auto writes = file.Writes();
  ASSERT_GE(writes.size(), 2u);
  engine::LogCapture log;
  for (const auto& bytes : writes) {
    const ::DataSource d = SavableThread::Decode(bytes, kPath);
    ASSERT_EQ(d.CountString, d.Strings->size());
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  const ::DataSource mine = store.DataSource();
  EXPECT_EQ(SavableThread::Encode(mine), writes.back());
}
