/*
 * Checks when WaitSystem runs its callbacks, stepping the engine by hand between checks. The
 * fixture puts one WaitSystem on an owner object, and tests start waits, run frames and compare
 * the call count.
 */
#include "template/utils/wait_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/support/engine_test.h"

namespace {

class Waits : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    owner = engine::GameObject::Create("Owner");
    waits = owner->AddComponent<WaitSystem>();
  }
  WaitSystem::CallBack Count() {
    return {owner, [this] { ++calls; }};
  }
  engine::GameObject* owner = nullptr;
  WaitSystem* waits = nullptr;
  int calls = 0;
};

TEST_F(Waits, ZeroSecondsNeverCallsBackInsideTheStartingCall) {
  waits->WaitRoutine(0, Count());
  EXPECT_EQ(calls, 0);
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 1);
  engine::Engine::RunFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(Waits, SecondsAreScaledGameTime) {
  waits->WaitRoutine(0.5f, Count());
  // The checks at 29 and 31 frames bracket frame 30, which is 0.5 s at 60 frames a second, so a
  // rounding error in the summed frame times cannot upset them.
  engine::Engine::RunFrames(29);
  EXPECT_EQ(calls, 0);
  engine::Engine::RunFrames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(Waits, FrameWaitCallsBackOnTheNextFrame) {
  waits->WaitFrameRoutine(Count());
  EXPECT_EQ(calls, 0);
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(Waits, PlainFunctionWithoutTargetIsSkipped) {
  waits->WaitFrameRoutine({nullptr, [this] { ++calls; }});
  engine::Engine::RunFrames(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(Waits, StoppedOrDeactivatedNeverCallsBack) {
  engine::RoutineHandle h = waits->WaitRoutine(0.1f, Count());
  waits->StopRoutine(h);
  waits->WaitRoutine(0.1f, Count());
  // The handle stopped only the first wait; this ends the second, so one zero count covers both
  // ways.
  owner->SetActive(false);
  engine::Engine::RunFrames(20);
  EXPECT_EQ(calls, 0);
}

TEST_F(Waits, FailingCallbackIsLoggedAndTheOthersStillRun) {
  engine::LogCapture log;
  waits->WaitFrameRoutine({owner, [] { throw std::runtime_error("broken callback"); }});
  // Started after the throwing callback and due on the same frame, so a count of 1 shows the
  // exception did not end the run.
  waits->WaitFrameRoutine(Count());
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "WAIT: callback on \"Owner\" failed: broken callback"), 1);
}

}  // namespace
