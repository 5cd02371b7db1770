/*
 * Maps each level call to one AnalyticsSink::Report with a fixed event name. The returned bool is
 * ignored, so callers do not learn of a failed write.
 */
#include "template/analytics/orvane_provider.h"

#include "template/analytics/analytics_sink.h"

void OrvaneProvider::CustomEvent(std::string /*id*/) {}

void OrvaneProvider::LevelStart(int level) { AnalyticsSink::Report(AnalyticsSink::kLevelStarted, level); }

void OrvaneProvider::LevelFinish(int level) { AnalyticsSink::Report(AnalyticsSink::kLevelComplete, level); }

void OrvaneProvider::FailLevel(int level) { AnalyticsSink::Report(AnalyticsSink::kLevelFailed, level); }

void OrvaneProvider::Restart(int level) { AnalyticsSink::Report(AnalyticsSink::kLevelRestart, level); }

void OrvaneProvider::ShowAd() {}
