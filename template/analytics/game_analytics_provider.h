#pragma once

#include "template/analytics/i_analytics.h"

/// An analytics provider that reports nothing; never installed by the game.
class GameAnalyticsProvider : public IAnalytics {
 public:
  void CustomEvent(std::string /*id*/) override {}
  void LevelStart(int /*index*/) override {}
  void LevelFinish(int /*index*/) override {}
};
