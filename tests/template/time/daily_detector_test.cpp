/*
 * Checks how a day index is derived from a start time kept in a savable store: the rounding, the
 * restart, and the survival of the start from one store to the next. Times are given as hours
 * relative to one fixed start, and a recording file object shows what was written.
 */
#include "template/time/daily_detector.h"

#include <gtest/gtest.h>
#include <ostream>

#include "template/savable/savable_api.h"
#include "tests/template/savable/savable_test_support.h"

namespace {

constexpr std::uint16_t kId = 9;
const std::string kPath = "/saves/days.bin";
constexpr std::int64_t kStart = 638'712'864'000'000'000;

// Negative hours give a time before the start; fractions of a tick are cut off by the cast.
DateTime HoursAfterStart(double hours) {
  return DateTime{kStart + static_cast<std::int64_t>(hours * static_cast<double>(DateTime::TicksPerHour))};
}

struct DayCase {
  double hours;
  int day;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.hours << " h"; }

class DailyDetectorRounding : public testing::TestWithParam<DayCase> {};

// Days round to the nearest integer with halves to the even neighbour.
TEST_P(DailyDetectorRounding, GivesTheRoundedDayIndex) {
  savable_test::RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  DailyDetector detector(store, kId);
  // Fixes the start explicitly; otherwise the query below would itself become the start and return
  // 0 for every case.
  detector.SetCurrentDay(DateTime{kStart});
  EXPECT_EQ(detector.GetCurrentDay(HoursAfterStart(GetParam().hours)), GetParam().day);
}

// The half days decide the rounding rule: 12 h is 0.5 and gives 0, 36 h is 1.5 and gives 2, 60 h
// is 2.5 and gives 2, 84 h is 3.5 and gives 4, and -36 h is -1.5 and gives -2.
INSTANTIATE_TEST_SUITE_P(Hours, DailyDetectorRounding,
                         testing::Values(DayCase{0, 0}, DayCase{11, 0}, DayCase{12, 0}, DayCase{13, 1},
                                         DayCase{24, 1}, DayCase{36, 2}, DayCase{60, 2}, DayCase{84, 4},
                                         DayCase{-12, 0}, DayCase{-36, -2}, DayCase{24 * 365 * 20, 7300}),
                         [](const testing::TestParamInfo<DayCase>& info) {
                           std::string name = std::to_string(static_cast<long long>(info.param.hours));
                           // Test names may not contain a minus sign, so -12 becomes
                           // "Hoursminus12".
                           if (name[0] == '-') name = "minus" + name.substr(1);
                           return "Hours" + name;
                         });

}  // namespace

TEST(DailyDetector, FirstQueryStartsTheCountAndTheNextWriteSavesIt) {
  savable_test::RecordingFileInterface file;
  {
    SavableAPI store({kPath}, file, std::chrono::milliseconds(1));
    DailyDetector detector(store, kId);
    EXPECT_EQ(detector.GetCurrentDay(DateTime{kStart}), 0);
    EXPECT_EQ(store.GetLong(kId), kStart);
    EXPECT_EQ(detector.GetCurrentDay(HoursAfterStart(48)), 2);
  }
  EXPECT_FALSE(file.Has(kPath));  // lookups alone write nothing
  {
    SavableAPI store({kPath}, file);
    DailyDetector detector(store, kId);
    detector.GetCurrentDay(DateTime{kStart});
    store.SaveInt(1, 1);  // any change carries the start along
  }
  SavableAPI store({kPath}, file);
  // Day 1 proves that the start came from the file; a detector without a stored start would begin
  // its count here and return 0.
  EXPECT_EQ(DailyDetector(store, kId).GetCurrentDay(HoursAfterStart(24)), 1);
}

TEST(DailyDetector, SetCurrentDayRestartsTheCount) {
  savable_test::RecordingFileInterface file;
  SavableAPI store({kPath}, file);
  DailyDetector detector(store, kId);
  detector.GetCurrentDay(DateTime{kStart});
  // Moves the start by 72 hours, so the queries give 0 and 1 where the old start would give 3 and
  // 4.
  detector.SetCurrentDay(HoursAfterStart(72));
  EXPECT_EQ(detector.GetCurrentDay(HoursAfterStart(72)), 0);
  EXPECT_EQ(detector.GetCurrentDay(HoursAfterStart(96)), 1);
}
