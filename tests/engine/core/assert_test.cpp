// The programmer-error hook: ENGINE_ASSERT hands a failed check to one settable handler; the
// default logs it and play goes on with the call's fallback.

#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/engine_test.h"

namespace engine {
namespace {

// Records every failure while alive, then puts the previous handler back.
class RecordingHandler {
 public:
  // The handler captures this, so the recorder has to stay in place until its destructor runs. It
  // is installed while previous_ is being initialised, and failures is declared earlier so that it
  // already exists by then.
  RecordingHandler() : previous_(SetAssertHandler([this](const AssertFailure& f) { failures.push_back(f); })) {}
  ~RecordingHandler() { SetAssertHandler(previous_); }
  std::vector<AssertFailure> failures;

 private:
  // Empty when the default handler was in force; handing an empty handler back selects the default
  // again.
  AssertHandler previous_;
};

TEST(EngineAssert, TheDefaultHandlerLogsOneErrorAndPlayGoesOn) {
  LogCapture log;
  int afterwards = 0;
  // The macro yields the condition's result, so a caller can branch to its fallback on false.
  const bool held = ENGINE_ASSERT(1 + 1 == 3, "CORE: arithmetic is off; going on.");
  ++afterwards;
  EXPECT_FALSE(held);
  EXPECT_EQ(afterwards, 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  const LogEntry e = log.Entries()[0];
  EXPECT_EQ(e.level, LogLevel::Error);
  EXPECT_EQ(e.text.find("CORE: arithmetic is off; going on. [programmer error: 1 + 1 == 3 is false at "), 0u) << e.text;
  // The space before the path pins its start: the location is reported from tests/ on, not as an
  // absolute path.
  EXPECT_NE(e.text.find(" tests/engine/core/assert_test.cpp:"), std::string::npos) << e.text;
  EXPECT_TRUE(ENGINE_ASSERT(2 + 2 == 4, "never shown"));
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(EngineAssert, ASetHandlerReceivesEachFailureAndNullptrRestoresTheDefault) {
  LogCapture log;
  {
    RecordingHandler handler;
    int evaluations = 0;
    // The increment makes evaluation visible: 1 < 0 is false, so the check fails, and a second
    // evaluation would leave the counter at 2.
    ENGINE_ASSERT(++evaluations < 0, std::string("counted ") + "once");
    EXPECT_EQ(evaluations, 1) << "the condition is evaluated once";
    ASSERT_EQ(handler.failures.size(), 1u);
    EXPECT_STREQ(handler.failures[0].condition, "++evaluations < 0");
    EXPECT_EQ(handler.failures[0].message, "counted once");
    EXPECT_GT(handler.failures[0].line, 0);
    EXPECT_TRUE(log.Entries().empty()) << "a handler replaces the log line";
  }
  AssertHandler previous = SetAssertHandler(nullptr);
  EXPECT_FALSE(previous) << "the recording handler put the default back";
  ENGINE_ASSERT(false, "CORE: back to the default.");
  EXPECT_EQ(log.Count(LogLevel::Error, "CORE: back to the default."), 1);
}

// Every engine setter that checks its argument with the hook: the bad value is reported once and
// the documented fallback is kept.
struct BadCall {
  const char* name;
  std::function<void()> call;
  std::function<float()> read;
  // Compared exactly with what read returns, so it must be the very float the setter stores.
  float fallback;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// object's raw bytes.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class EngineAssertUse : public test_support::EngineTestWithParam<BadCall> {};

TEST_P(EngineAssertUse, ReportsTheBadValueOnceAndKeepsTheFallback) {
  const BadCall& c = GetParam();
  RecordingHandler handler;
  c.call();
  ASSERT_EQ(handler.failures.size(), 1u);
  EXPECT_NE(handler.failures[0].message.find(c.message), std::string::npos) << handler.failures[0].message;
  EXPECT_EQ(c.read(), c.fallback);
}

// Ordered comparisons with NaN are false, so a range test written as value < 0 would let it
// through; the NaN rows cover that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row pairs a setter with the getter that shows its fallback: a scale of -2 must read back as
// 0, a step of 0 as 0.0001. The last lambda turns the row's name into part of the test name, so
// names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Setters, EngineAssertUse,
    ::testing::Values(
        BadCall{"NegativeTimeScale", [] { Time::SetTimeScale(-2); }, Time::timeScale, 0.0f, "time scale -2 is not 0 or more"},
        BadCall{"NaNTimeScale", [] { Time::SetTimeScale(kNaN); }, Time::timeScale, 0.0f, "time scale nan"},
        BadCall{"ZeroFixedStep", [] { Time::SetFixedDeltaTime(0); }, Time::fixedDeltaTime, 0.0001f, "fixed time step 0 s"},
        BadCall{"NaNFixedStep", [] { Time::SetFixedDeltaTime(kNaN); }, Time::fixedDeltaTime, 0.0001f, "fixed time step nan"},
        BadCall{"NegativeMaximumFrameTime", [] { Time::SetMaximumDeltaTime(-1); }, Time::maximumDeltaTime, 0.001f,
                "maximum frame time -1 s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineAssertUse, GoodValuesAreNotReported) {
  RecordingHandler handler;
  // Zero is the lowest accepted scale, unlike the fixed step, where zero is reported.
  Time::SetTimeScale(0);
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.02f);
  Time::SetMaximumDeltaTime(1.0f / 3);
  EXPECT_TRUE(handler.failures.empty());
  // Time's settings are static and outlive the test, so they are reset here.
  Time::Reset();
}

}  // namespace
}  // namespace engine
