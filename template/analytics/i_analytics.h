#pragma once

#include <string>

/// An analytics back end behind AnalyticsHandler. Main thread only.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  /// A named custom event.
  virtual void CustomEvent(std::string id) = 0;
  /// A level was started; index is the level value reported (the "CurrentScene" progress).
  virtual void LevelStart(int index) = 0;
  /// A won level was left for the next one.
  virtual void LevelFinish(int index) = 0;
};
