// The browser's frame pacing: game frames at the target rate whatever the display's refresh.
#include "engine/platform/web_frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct Display {
  double hz;
  double jitterMs;  // each callback lands up to this much early or late (alternating)
  int expectedPerSecond;
};
void PrintTo(const Display& c, std::ostream* os) { *os << c.hz << " Hz, jitter " << c.jitterMs << " ms"; }

class PacerOnDisplay : public ::testing::TestWithParam<Display> {};

TEST_P(PacerOnDisplay, RunsTheTargetRateAndItsFrameTimesAddUpToTheRealTime) {
  const Display d = GetParam();
  engine::FramePacer pacer;
  int frames = 0;
  double total = 0, seconds = 0, longest = 0;
  const int callbacks = static_cast<int>(d.hz * 10);
  for (int i = 0; i <= callbacks; ++i) {
    const double jitter = (i % 2 ? 1 : -1) * d.jitterMs / 1000.0;
    const double now = 5.0 + i / d.hz + (i > 0 ? jitter : 0);
    if (!pacer.Due(now, 60, seconds)) continue;
    ++frames;
    if (frames > 1) {
      total += seconds;
      longest = std::max(longest, seconds);
    }
  }
  EXPECT_NEAR(frames, d.expectedPerSecond * 10, 2) << d.hz << " Hz";
  EXPECT_NEAR(total, 10.0, 0.03);  // every moment of real time is in exactly one frame
  // No frame is longer than a period plus one display interval (the callback that just missed).
  EXPECT_LE(longest, 1.0 / 60 + 1.0 / d.hz + 2 * d.jitterMs / 1000.0 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, PacerOnDisplay,
                         ::testing::Values(Display{60, 0, 60}, Display{60, 2.0, 60}, Display{90, 0, 60},
                                           Display{120, 0, 60}, Display{120, 1.0, 60}, Display{144, 0, 60},
                                           Display{240, 0, 60}, Display{30, 0, 30}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.hz)) + "Hz" +
                                  (info.param.jitterMs > 0 ? "Jitter" : "");
                         });

TEST(FramePacer, AStallStartsANewBeatWithoutABurstOfCatchUpFrames) {
  engine::FramePacer pacer;
  double s = 0;
  ASSERT_TRUE(pacer.Due(0.0, 60, s));
  EXPECT_NEAR(s, 1.0 / 60, 1e-12);  // the first frame gets one period
  ASSERT_TRUE(pacer.Due(1.0 / 60, 60, s));
  ASSERT_TRUE(pacer.Due(2.0, 60, s));  // the tab was hidden for two seconds
  EXPECT_NEAR(s, 2.0 - 1.0 / 60, 1e-9);
  // A 120 Hz display afterwards: every other callback again, not every one.
  int frames = 0;
  for (int i = 1; i <= 12; ++i) frames += pacer.Due(2.0 + i / 120.0, 60, s) ? 1 : 0;
  EXPECT_EQ(frames, 6);
}

TEST(FramePacer, NoTargetRunsEveryCallbackAndRestartForgetsTheBeat) {
  engine::FramePacer pacer;
  double s = 0;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(pacer.Due(i / 240.0, 0, s));
  EXPECT_NEAR(s, 1 / 240.0, 1e-12);
  pacer.Restart();
  ASSERT_TRUE(pacer.Due(10.0, 60, s));
  EXPECT_NEAR(s, 1.0 / 60, 1e-12);
  EXPECT_FALSE(pacer.Due(10.0 + 1 / 120.0, 60, s));
}

}  // namespace
