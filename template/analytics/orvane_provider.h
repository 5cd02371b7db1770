#pragma once

#include "template/analytics/i_analytics.h"

/// The analytics provider AnalyticsHandler installs: passes level events on to the analytics
/// sink (one line each in analytics.jsonl), with the level as the event's level value and no score.
class OrvaneProvider : public IAnalytics {
 public:
  /// Does nothing.
  void CustomEvent(std::string id) override;
  /// Reports "level_started".
  void LevelStart(int level) override;
  /// Reports "level_complete".
  void LevelFinish(int level) override;
  /// Reports "level_failed". Not called by the game.
  void FailLevel(int level);
  /// Reports "level_restart". Not called by the game.
  void Restart(int level);
  /// Does nothing.
  void ShowAd();
};
