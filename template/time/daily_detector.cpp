#include "template/time/daily_detector.h"

#include <cmath>

#include "template/savable/savable_api.h"

DailyDetector::DailyDetector(SavableAPI& savable, std::uint16_t saveId) : _savable(savable), _saveId(saveId) {}

int DailyDetector::GetCurrentDay(DateTime now) {
  const std::int64_t start = _savable.GetLong(_saveId, now.Ticks);
  const double days = TickDifference(now.Ticks, start) * 1.1574074074074074e-12;
  // nearbyint rounds halves to even in the default rounding mode. Any tick difference of 64-bit
  // counts stays far inside int's range as days (about 10.7 million at most).
  return static_cast<int>(std::nearbyint(static_cast<float>(days)));
}

void DailyDetector::SetCurrentDay(DateTime now) { _savable.SaveLong(_saveId, now.Ticks); }
