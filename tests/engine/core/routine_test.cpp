/*
 * Steps coroutine routines and delayed calls frame by frame and checks when they run, which
 * component owns them and what ends them. A test starts work on a Runner, advances the engine with
 * RunFrame or RunFrames, then compares the recorded frame numbers or counters. A Sentinel held
 * inside a routine shows whether its locals were destroyed. The expected numbers rest on a fixed
 * frame time of 1/60 second, except in the test that sets its own.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>

#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using ::engine::testing::EngineTest;

/// A component whose routines record the frame on which each step ran.
class Runner : public Component {
 public:
  std::vector<std::int64_t> frames;

  Routine WaitThenMark(float seconds) {
    co_await WaitForSeconds(seconds);
    frames.push_back(Time::frameCount());
  }
  // Marks before it waits, so the first entry is made by the start itself and each later frame
  // adds one. It never returns; only its owner can end it.
  Routine MarkEveryFrame() {
    for (;;) {
      frames.push_back(Time::frameCount());
      co_await NextFrame();
    }
  }
};

/// Sets a flag when destroyed, to show that a routine's locals go with it.
struct Sentinel {
  explicit Sentinel(bool* flag_) : flag(flag_) {}
  ~Sentinel() { *flag = true; }
  bool* flag;
};

// The loop has no exit, so the sentinel's destructor can run only when the suspended coroutine is
// destroyed. Both pointers must outlive the routine.
Routine HoldSentinel(bool* destroyed, int* steps) {
  Sentinel s(destroyed);
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}

struct WaitCase {
  const char* name;
  float seconds;
  // Counted from the frame in which the routine starts, not from frame zero.
  std::int64_t framesLater;  // at 60 fps
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWait : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

// The routine starts in frame 1, so a wait of one second, 60 frames, must be recorded as frame 61.
// Running 100 frames leaves room beyond the longest wait, and the size check shows that it resumed
// once only.
TEST_P(RoutineWait, ResumesOnTheFirstFrameWhoseTimeHasPassed) {
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  Engine::RunFrame();  // frame 1
  r->StartRoutine(r->WaitThenMark(GetParam().seconds));
  EXPECT_TRUE(r->frames.empty());
  Engine::RunFrames(100);
  ASSERT_EQ(r->frames.size(), 1u);
  EXPECT_EQ(r->frames[0], 1 + GetParam().framesLater);
}

// Zero, negative and NaN waits still give up the current frame and resume in the next one. Ten
// milliseconds is shorter than a frame of about 16.7, so it also takes one frame.
INSTANTIATE_TEST_SUITE_P(Routine, RoutineWait,
                         ::testing::Values(WaitCase{"ZeroSeconds", 0.0f, 1}, WaitCase{"TenMilliseconds", 0.01f, 1},
                                           WaitCase{"OneFrame", 1.0f / 60.0f, 1}, WaitCase{"OneSecond", 1.0f, 60},
                                           WaitCase{"HalfSecond", 0.5f, 30}, WaitCase{"Negative", -1.0f, 1},
                                           WaitCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

using RoutineTest = EngineTest;

TEST_F(RoutineTest, StartingRunsAtOnceUpToTheFirstWait) {
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  r->StartRoutine(r->MarkEveryFrame());
  EXPECT_EQ(r->frames, (std::vector<std::int64_t>{0}));
  Engine::RunFrames(2);
  EXPECT_EQ(r->frames, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(RoutineTest, StopAllEndsRoutinesAndDestroysLocals) {
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  bool destroyed = false;
  int steps = 0;
  r->StartRoutine(HoldSentinel(&destroyed, &steps));
  r->StartRoutine(r->MarkEveryFrame());
  Engine::RunFrame();
  EXPECT_EQ(r->routineCount(), 2);
  r->StopAllRoutines();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(r->routineCount(), 0);
  Engine::RunFrames(3);
  // One step ran at the start and one in the single frame before the stop; the three later frames
  // must add none.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(r->frames.size(), 2u);
}

TEST_F(RoutineTest, OwnerDisabledDeactivatedOrDestroyedEndsRoutines) {
  for (int how = 0; how < 3; ++how) {
    // Each round needs a new engine state, since the previous one left its object disabled,
    // inactive or destroyed.
    Engine::Reset();
    GameObject* obj = GameObject::Create("R");
    Runner* r = obj->AddComponent<Runner>();
    bool destroyed = false;
    int steps = 0;
    r->StartRoutine(HoldSentinel(&destroyed, &steps));
    Engine::RunFrame();
    if (how == 0) r->SetEnabled(false);
    if (how == 1) obj->SetActive(false);
    if (how == 2) Destroy(obj);
    // Destroy takes effect during a frame, so one must pass before the sentinel is checked. After
    // that, obj and r must not be used in the destroyed round.
    Engine::RunFrame();
    EXPECT_TRUE(destroyed) << how;
    // Taken after that frame, because a step may still have run in it.
    int before = steps;
    if (how == 0) r->SetEnabled(true);
    if (how == 1) obj->SetActive(true);
    Engine::RunFrames(3);
    EXPECT_EQ(steps, before) << how;  // an ended routine never runs again
  }
}

TEST_F(RoutineTest, RoutineOfOneComponentStartedOnAnotherBelongsToIt) {
  Runner* a = GameObject::Create("A")->AddComponent<Runner>();
  Runner* b = GameObject::Create("B")->AddComponent<Runner>();
  // The routine writes to a's list, but b started it; stopping a's routines therefore must not
  // touch it.
  b->StartRoutine(a->MarkEveryFrame());
  EXPECT_EQ(a->routineCount(), 0);
  EXPECT_EQ(b->routineCount(), 1);
  a->StopAllRoutines();
  Engine::RunFrame();
  EXPECT_EQ(a->frames.size(), 2u);  // still running: owned by b
  b->StopAllRoutines();
  Engine::RunFrame();
  EXPECT_EQ(a->frames.size(), 2u);
}

TEST_F(RoutineTest, RoutineThatStopsItsOwnerEndsAtItsNextWait) {
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  bool destroyed = false;
  int after = 0;
  // Everything is passed as a parameter because parameters are copied into the coroutine, whereas
  // captures would stay in the lambda object and depend on its lifetime.
  auto body = [](Runner* owner, bool* flag, int* afterStop) -> Routine {
    Sentinel s(flag);
    co_await NextFrame();
    owner->StopAllRoutines();
    ++*afterStop;  // the rest of this step still runs
    co_await NextFrame();
    ++*afterStop;
  };
  r->StartRoutine(body(r, &destroyed, &after));
  Engine::RunFrames(3);
  EXPECT_TRUE(destroyed);
  // Only the first increment counts: the routine is destroyed while waiting, so the second is
  // never reached.
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, FailureInsideRoutineIsLoggedAndFrameGoesOn) {
  LogCapture capture;
  Runner* r = GameObject::Create("Boomer")->AddComponent<Runner>();
  auto body = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
  };
  r->StartRoutine(body());
  r->StartRoutine(r->MarkEveryFrame());
  Engine::RunFrames(2);
  // The single error must carry both the exception text and the name of the object. The other
  // routine keeps marking frames 0, 1 and 2, and only the failed one leaves the count.
  EXPECT_EQ(capture.Count(LogLevel::Error, "routine broke"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Boomer"), 1);
  EXPECT_EQ(r->frames.size(), 3u);
  EXPECT_EQ(r->routineCount(), 1);
}

TEST_F(RoutineTest, StartOnInactiveComponentIsRefused) {
  LogCapture capture;
  GameObject* obj = GameObject::Create("R");
  Runner* r = obj->AddComponent<Runner>();
  obj->SetActive(false);
  bool destroyed = false;
  int steps = 0;
  // A refused start returns a value that tests false, which is how the caller learns that nothing
  // is running.
  EXPECT_FALSE(r->StartRoutine(HoldSentinel(&destroyed, &steps)));
  EXPECT_FALSE(destroyed);  // the body never began
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "not active"), 1);
}

TEST_F(RoutineTest, WaitsFollowScaledTime) {
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  Time::SetTimeScale(0.5f);
  // At half speed each frame adds 1/120 second of scaled time, so 0.5 seconds take 60 frames and
  // the 59th is still too early.
  r->StartRoutine(r->WaitThenMark(0.5f));  // 60 frames at half speed
  Engine::RunFrames(59);
  EXPECT_TRUE(r->frames.empty());
  Engine::RunFrame();
  EXPECT_EQ(r->frames.size(), 1u);
}

TEST_F(RoutineTest, UnstartedRoutineDestroysItsLocals) {
  bool destroyed = false;
  int steps = 0;
  {
    // Calling the function only creates the routine; its body waits for StartRoutine.
    Routine unused = HoldSentinel(&destroyed, &steps);
  }
  // The body never ran, so the sentinel was never constructed: nothing to destroy, nothing ran.
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(steps, 0);
}

using TimedCalls = EngineTest;

TEST_F(TimedCalls, InvokeAndInvokeRepeatingRunOnScaledTime) {
  Engine::SetHeadlessFrameTime(0.1);
  Runner* r = GameObject::Create("R")->AddComponent<Runner>();
  int once = 0, repeated = 0;
  // Frames come every 0.1 seconds, so a delay of 0.25 is first passed at 0.3. The lambdas capture
  // locals by reference and must not run after the test ends.
  r->Invoke([&] { ++once; }, 0.25f);
  r->InvokeRepeating([&] { ++repeated; }, 0.0f, 0.2f);
  Engine::RunFrame();  // t = 0.1: repeating fires (first = 0)
  EXPECT_EQ(repeated, 1);
  Engine::RunFrames(2);  // t = 0.3: once fires; repeating fired at 0.2
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 2);
  Engine::RunFrames(2);  // t = 0.5: repeating at 0.4
  EXPECT_EQ(repeated, 3);
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
  Engine::RunFrames(5);
  EXPECT_EQ(repeated, 3);
  EXPECT_EQ(once, 1);
  // Puts back the step of 1/60 second that the frame counts in other tests rely on.
  Engine::SetHeadlessFrameTime(1.0 / 60.0);
}

TEST_F(TimedCalls, FailureIsLoggedAndCallsEndWithTheirComponent) {
  LogCapture capture;
  GameObject* obj = GameObject::Create("R");
  Runner* r = obj->AddComponent<Runner>();
  int count = 0;
  r->Invoke([] { throw std::runtime_error("late call broke"); }, 0.0f);
  // An interval of zero means once per frame, not an endless loop inside one: two frames give a
  // count of 2.
  r->InvokeRepeating([&] { ++count; }, 0.0f, 0.0f);
  Engine::RunFrames(2);
  EXPECT_EQ(capture.Count(LogLevel::Error, "late call broke"), 1);
  EXPECT_EQ(count, 2);
  Destroy(obj);
  Engine::RunFrames(3);
  EXPECT_EQ(count, 3);  // ran in the frame of the Destroy, then never again
}

}  // namespace
}  // namespace engine
