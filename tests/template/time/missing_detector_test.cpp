/*
 * Checks a detector that compares the clock with a stored time on each frame and tells its
 * handlers about gaps of more than one second. A frame enters through TimeService::UpdateFromMono,
 * reaches the detector, and ends with the current time in the store. The clock is a plain variable
 * read through a callable, while the frame delta stays at 0.016 throughout, so the reported gaps
 * can only come from the clock.
 */
#include "template/time/missing_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "template/savable/savable_api.h"
#include "tests/template/savable/savable_test_support.h"

namespace {

constexpr std::uint16_t kId = 40;
const std::string kPath = "/saves/time.bin";
// 2026-01-01 00:00 as ticks since year 1, a plausible "now".
constexpr std::int64_t kStart = 638'712'864'000'000'000;

class RecordingHandler : public IMissingHandler {
 public:
  explicit RecordingHandler(std::vector<std::pair<char, double>>& journal, char name)
      : _journal(journal), _name(name) {}
  void OnMissing(double secondMissing) override { _journal.emplace_back(_name, secondMissing); }

 private:
  std::vector<std::pair<char, double>>& _journal;
  char _name;
};

// A store, a time service and a detector on a hand-driven clock.
class MissingDetectorTest : public testing::Test {
 protected:
  savable_test::RecordingFileInterface file;
  SavableAPI store{{kPath}, file};
  TimeService service;
  std::int64_t now = kStart;
  // Declared after the store, the service and now, so it is destroyed before them. It leaves the
  // service on destruction and its clock reads now, so both must still exist then.
  MissingDetector detector{store, service, kId, [this] { return DateTime{now}; }};
  std::vector<std::pair<char, double>> journal;
  RecordingHandler a{journal, 'a'};
  RecordingHandler b{journal, 'b'};

  // Moves the clock, then runs one frame. Rounding to the nearest tick keeps a gap such as 0.016 s
  // from losing a tick to truncation; a negative value sets the clock back.
  void FrameAfter(double seconds) {
    now += std::llround(seconds * DateTime::TicksPerSecond);
    service.UpdateFromMono(0.016f);
  }
};

}  // namespace

TEST_F(MissingDetectorTest, FirstFrameEverStoresNowAndFiresNothing) {
  detector.Register(&a);
  FrameAfter(0);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(store.GetLong(kId), kStart);
  EXPECT_EQ(store.SavedTimes(), 1u);  // the frame's save
}

struct GapCase {
  const char* name;
  double gap;
  bool fires;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, since the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class MissingDetectorGap : public MissingDetectorTest, public testing::WithParamInterface<GapCase> {};

TEST_P(MissingDetectorGap, FiresOnlyForMoreThanOneSecond) {
  detector.Register(&a);
  // Stores the start time, so the next frame has something to measure against.
  FrameAfter(0);
  FrameAfter(GetParam().gap);
  if (GetParam().fires) {
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_NEAR(journal[0].second, GetParam().gap, 1e-9);
  } else {
    EXPECT_TRUE(journal.empty());
  }
  EXPECT_EQ(store.GetLong(kId), now);  // the stored time follows the clock, also backwards
}

// The limit is strict: a gap of exactly 1.0 s stays silent and 1.001 s fires. A clock set back
// gives a negative gap, which does not fire either.
INSTANTIATE_TEST_SUITE_P(Gaps, MissingDetectorGap,
                         testing::Values(GapCase{"OneFrame", 0.016, false}, GapCase{"ExactlyOneSecond", 1.0, false},
                                         GapCase{"JustOver", 1.001, true}, GapCase{"AnHourAway", 3600.0, true},
                                         GapCase{"ClockSetBack", -7200.0, false}),
                         [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

TEST_F(MissingDetectorTest, HandlersRunInOrderAndUnRegisterRemovesOne) {
  detector.Register(&a);
  detector.Register(&b);
  // Calls the handlers directly, without clock or store. The 2.0 reaches a and then b; after a is
  // removed, the 3.0 reaches only b.
  detector.FireMissingEvent(2.0);
  detector.UnRegister(&a);
  detector.FireMissingEvent(3.0);
  EXPECT_EQ(journal, (std::vector<std::pair<char, double>>{{'a', 2.0}, {'b', 2.0}, {'b', 3.0}}));
}

TEST_F(MissingDetectorTest, StoredGarbageTimeDoesNotOverflow) {
  // The gap from INT64_MIN to now is about 9.9e18 ticks, more than a signed 64-bit integer holds.
  // A wrapped difference would be negative and fire nothing; the true one is close to 1e12
  // seconds.
  store.SaveLong(kId, INT64_MIN);
  detector.Register(&a);
  FrameAfter(0);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_GT(journal[0].second, 1e11);
}

// The last frame of one run reaches the file; the next run measures the time away from it.
TEST(MissingDetector, MeasuresTheAbsenceBetweenTwoRuns) {
  savable_test::RecordingFileInterface file;
  std::int64_t now = kStart;
  {
    // The block is the first run: its end destroys the detector, the service and the store, while
    // the file and the clock live on for the second run.
    SavableAPI store({kPath}, file);
    TimeService service;
    MissingDetector detector(store, service, kId, [&] { return DateTime{now}; });
    service.UpdateFromMono(0.016f);
  }
  // 90 minutes of 60 seconds, the 5400 s expected below.
  now += 90 * 60 * DateTime::TicksPerSecond;
  SavableAPI store({kPath}, file);
  TimeService service;
  MissingDetector detector(store, service, kId, [&] { return DateTime{now}; });
  std::vector<std::pair<char, double>> journal;
  RecordingHandler handler(journal, 'h');
  detector.Register(&handler);
  service.UpdateFromMono(0.016f);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_DOUBLE_EQ(journal[0].second, 5400.0);
}

TEST(MissingDetector, LeavesTheTimeServiceWhenDestroyed) {
  savable_test::RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  TimeService service;
  {
    MissingDetector detector(store, service, kId, [] { return DateTime{kStart}; });
    service.UpdateFromMono(0.016f);
  }
  // Read after the detector is gone; the store outlives it, so a frame still reaching a detector
  // would show up as a further save.
  const auto changes = store.SavedTimes();
  service.UpdateFromMono(0.016f);  // would call the dead detector if it were still registered
  EXPECT_EQ(store.SavedTimes(), changes);
}
