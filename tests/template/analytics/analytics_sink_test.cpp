#include "template/analytics/analytics_sink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "template/analytics/analytics_handler.h"
#include "template/analytics/orvane_provider.h"
#include "tests/support/test_scenes.h"

namespace {

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  test_support::ScopedDataDirectory dir;
};

TEST_F(AnalyticsSinkTest, EveryProviderEventIsOneJsonLineWithLevelAndTimestamp) {
  OrvaneProvider provider;
  provider.LevelStart(3);
  provider.LevelFinish(3);
  provider.FailLevel(4);
  provider.Restart(4);
  provider.CustomEvent("ignored");
  provider.ShowAd();
  AnalyticsSink::Report(AnalyticsSink::kLevelComplete, 7, 1200);

  EXPECT_EQ(AnalyticsSink::FilePath(), (std::filesystem::path(dir.path()) / "analytics.jsonl").string());
  std::vector<std::string> lines = test_support::ReadLines(AnalyticsSink::FilePath());
  ASSERT_EQ(lines.size(), 5u);
  const char* events[] = {"level_started", "level_complete", "level_failed", "level_restart", "level_complete"};
  const int levels[] = {3, 3, 4, 4, 7};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j["event"], events[i]);
    EXPECT_EQ(j["level"], levels[i]);
    EXPECT_EQ(j.contains("score"), i == 4);
    ASSERT_TRUE(j["timestamp"].is_string());
    EXPECT_EQ(j["timestamp"].get<std::string>().size(), std::string("2026-12-22T21:15:03.120Z").size());
  }
  EXPECT_EQ(nlohmann::json::parse(lines[4])["score"], 1200);
}

TEST_F(AnalyticsSinkTest, WriteFailureIsLoggedOnceUntilAWriteSucceedsAgain) {
  engine::LogCapture log;
  std::filesystem::create_directory(AnalyticsSink::FilePath());  // a directory where the file should be
  EXPECT_FALSE(AnalyticsSink::Report(AnalyticsSink::kLevelStarted, 1));
  EXPECT_FALSE(AnalyticsSink::Report(AnalyticsSink::kLevelStarted, 2));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ANALYTICS:"), 1);

  std::filesystem::remove(AnalyticsSink::FilePath());
  EXPECT_TRUE(AnalyticsSink::Report(AnalyticsSink::kLevelStarted, 3));
  EXPECT_EQ(test_support::ReadLines(AnalyticsSink::FilePath()).size(), 1u);

  std::filesystem::remove(AnalyticsSink::FilePath());
  std::filesystem::create_directory(AnalyticsSink::FilePath());
  AnalyticsHandler handler;  // not on an object: only its forwarding is used
  handler.Awake();
  handler.LevelStart(4);  // play goes on: the failure is only logged
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ANALYTICS:"), 2);
}

}  // namespace

// An append cut short (a full disk) leaves a line without its end; the next event starts on a
// fresh line instead of merging into it, and the reader skips and counts the broken line.
TEST_F(AnalyticsSinkTest, AppendAfterACutLineStartsAFreshLineAndTheReaderCountsTheBrokenOne) {
  ASSERT_TRUE(AnalyticsSink::Report(AnalyticsSink::kLevelStarted, 1));
  {
    std::ofstream cut(AnalyticsSink::FilePath(), std::ios::app | std::ios::binary);
    cut << R"({"event":"level_complete","lev)";
  }
  ASSERT_TRUE(AnalyticsSink::Report(AnalyticsSink::kLevelFailed, 2));
  ASSERT_TRUE(AnalyticsSink::Report(AnalyticsSink::kLevelRestart, 2));
  const AnalyticsSink::Events read = AnalyticsSink::Read(AnalyticsSink::FilePath());
  EXPECT_EQ(read.brokenLines, 1);
  ASSERT_EQ(read.events.size(), 3u);
  EXPECT_EQ(read.events[0]["event"], "level_started");
  EXPECT_EQ(read.events[1]["event"], "level_failed");
  EXPECT_EQ(read.events[2]["event"], "level_restart");
  EXPECT_EQ(test_support::ReadLines(AnalyticsSink::FilePath()).size(), 4u);
}

// A full disk: the append fails and is reported as failed.
TEST_F(AnalyticsSinkTest, AppendToAFullDeviceFails) {
  std::filesystem::create_symlink("/dev/full", AnalyticsSink::FilePath());
  engine::LogCapture log;
  EXPECT_FALSE(AnalyticsSink::Report(AnalyticsSink::kLevelStarted, 1));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
