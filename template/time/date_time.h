#pragma once
// DateTime: a wall-clock moment as the time services store it, a signed 64-bit count of
// 100-nanosecond ticks since 00:00:00 on 1 January of year 1 (proleptic Gregorian calendar), read
// from the device's local clock (time zone and daylight-saving offset included).

#include <cstdint>

struct DateTime {
  /// 100-nanosecond ticks since the start of year 1, local time.
  std::int64_t Ticks = 0;

  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerHour = 3600 * TicksPerSecond;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
  /// Ticks from the start of year 1 to 1970-01-01 00:00:00.
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  /// The current local date-time.
  static DateTime Now();

  friend bool operator==(DateTime a, DateTime b) = default;
};

/// (later − earlier) in ticks as a 64-bit float; exact for any difference the calendar can hold, and
/// without overflow for stored values outside it.
double TickDifference(std::int64_t later, std::int64_t earlier);
