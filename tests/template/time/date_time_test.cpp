/*
 * Checks the local clock reading in ticks, the Unix epoch constant and the subtraction of tick
 * counts. The clock test switches the process time zone and compares with UTC from the C library.
 */
#include "template/time/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv("TZ")) _old = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // An empty optional means TZ was not set, so it is removed again rather than set to an empty
    // value.
    if (_old) {
      ::setenv("TZ", _old->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> _old;
};

constexpr std::int64_t kTicksA() { return 638'712'864'000'000'123; }

// Whole seconds only, hence the two-second tolerance in the comparisons.
std::int64_t UtcTicksNow() { return DateTime::UnixEpochTicks + static_cast<std::int64_t>(std::time(nullptr)) * DateTime::TicksPerSecond; }

}  // namespace

TEST(DateTime, NowIsLocalTicksSinceYearOne) {
  {
    ScopedTimeZone utc("UTC0");
    EXPECT_NEAR(static_cast<double>(DateTime::Now().Ticks - UtcTicksNow()), 0.0, 2.0 * DateTime::TicksPerSecond);
  }
  {
    ScopedTimeZone plusThree("XYZ-3");  // POSIX TZ: three hours east of UTC
    EXPECT_NEAR(static_cast<double>(DateTime::Now().Ticks - UtcTicksNow()), 3.0 * DateTime::TicksPerHour,
                2.0 * DateTime::TicksPerSecond);
  }
}

TEST(DateTime, EpochConstantIsNineteenSeventy) {
  // 1969 years of 365 days plus 477 leap days.
  EXPECT_EQ(DateTime::UnixEpochTicks, (1969LL * 365 + 477) * DateTime::TicksPerDay);
}

TEST(DateTime, TickDifferenceIsExactAndNeverOverflows) {
  EXPECT_EQ(TickDifference(kTicksA(), kTicksA() - 10'010'000), 10'010'000.0);
  // The true difference is 2^64 - 1, which no signed 64-bit integer can hold.
  EXPECT_EQ(TickDifference(INT64_MAX, INT64_MIN), 18446744073709551615.0);
  EXPECT_EQ(TickDifference(INT64_MIN, INT64_MAX), -18446744073709551615.0);
}
