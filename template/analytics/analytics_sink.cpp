#include "template/analytics/analytics_sink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

bool failureReported = false;

std::string UtcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

}  // namespace

std::string AnalyticsSink::FilePath() {
  return (std::filesystem::path(engine::Prefs::DataDirectory()) / "analytics.jsonl").string();
}

bool AnalyticsSink::Report(std::string_view event, int level, std::optional<int> score) {
  nlohmann::json line;
  line["event"] = event;
  line["level"] = level;
  if (score) line["score"] = *score;
  line["timestamp"] = UtcTimestamp();

  const std::string path = FilePath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) {
    out << line.dump() << '\n';
    out.flush();
  }
  if (!out) {
    if (!failureReported) {
      engine::Log::Errorf("ANALYTICS: [{}] could not append the \"{}\" event; analytics events are dropped until a "
                          "write succeeds. Play goes on.",
                          path, event);
      failureReported = true;
    }
    return false;
  }
  failureReported = false;
  return true;
}
