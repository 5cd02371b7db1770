/*
 * Reads the clock as a local-time tick count and subtracts two such counts without signed
 * overflow.
 */
#include "template/time/date_time.h"

#include <chrono>
#include <ctime>

DateTime DateTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t unixTicks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(
          now.time_since_epoch())
          .count();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is the zone's offset in seconds for this moment: at two hours ahead of UTC it is
  // 7200, which adds 72,000,000,000 ticks.
  return DateTime{UnixEpochTicks + unixTicks + static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond};
}

double TickDifference(std::int64_t later, std::int64_t earlier) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(later, earlier, &difference)) return static_cast<double>(difference);
  return static_cast<double>(later) - static_cast<double>(earlier);
}
