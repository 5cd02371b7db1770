#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

/// Our stand-in for a publisher's analytics service: appends one JSON object per event, one per
/// line, to "analytics.jsonl" in the preferences data directory:
///   {"event":"level_started","level":1,"timestamp":"2026-12-22T21:15:03.120Z"}
/// with "score" added when one is given. A failed write is logged once (until a write succeeds
/// again) and never stops play. Main thread only.
class AnalyticsSink {
 public:
  /// The event names the game sends.
  static constexpr std::string_view kLevelStarted = "level_started";
  static constexpr std::string_view kLevelComplete = "level_complete";
  static constexpr std::string_view kLevelFailed = "level_failed";
  static constexpr std::string_view kLevelRestart = "level_restart";

  /// Appends one event line; false when it could not be written. Every line starts on a line of
  /// its own: after an append cut short (a full disk) the next one begins with a line break, so
  /// only the cut line is lost.
  static bool Report(std::string_view event, int level, std::optional<int> score = std::nullopt);

  /// The events of a file as written by Report, in order. A line that is not one JSON object
  /// (cut short, or two merged) is skipped and counted.
  struct Events {
    std::vector<nlohmann::json> events;
    int brokenLines = 0;
  };
  static Events Read(const std::string& path);
  /// Full path of the file written: <Prefs data directory>/analytics.jsonl.
  static std::string FilePath();
};
