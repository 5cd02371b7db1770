#pragma once
// DailyDetector: whole days since a start time kept in the save store.

#include <cstdint>

#include "template/time/date_time.h"

class SavableAPI;

/// Keeps the start's ticks in the store's signed 64-bit table under its save id; holds nothing in
/// memory. The store must outlive the detector.
class DailyDetector {
 public:
  DailyDetector(SavableAPI& savable, std::uint16_t saveId);

  /// Days from the start to `now`, rounded to the nearest integer with halves to even (12 h gives
  /// 0, 36 h gives 2). The first query ever makes `now` the start and gives 0.
  int GetCurrentDay(DateTime now);
  /// Makes `now` the new start.
  void SetCurrentDay(DateTime now);

 private:
  SavableAPI& _savable;
  std::uint16_t _saveId;
};
