/*
 * Checks that LogCapture records lines with their level, formatted text and frame number, from one
 * thread and from two at once.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {

TEST(Log, CaptureRecordsLevelTextAndFrame) {
  LogCapture capture;
  Log::SetFrame(7);
  Log::Info("hello");
  Log::Warningf("count {}", 3);
  Log::Error("bad");
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].text, "count 3");
  EXPECT_EQ(entries[1].level, LogLevel::Warning);
  EXPECT_EQ(entries[2].frame, 7);
  EXPECT_EQ(capture.Count(LogLevel::Error, "ba"), 1);
  // The frame number outlives the test, so it is put back.
  Log::SetFrame(0);
}

TEST(Log, LinesFromWorkerThreadsArriveWhole) {
  LogCapture capture;
  std::thread a([] { for (int i = 0; i < 200; ++i) Log::Info("worker line"); });
  for (int i = 0; i < 200; ++i) Log::Info("main line");
  // Joining first ensures that all 200 worker lines are in before they are counted.
  a.join();
  EXPECT_EQ(capture.Count(LogLevel::Info, "worker line"), 200);
  EXPECT_EQ(capture.Count(LogLevel::Info, "main line"), 200);
}

}  // namespace engine
