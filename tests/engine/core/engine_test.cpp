/*
 * Checks the frame loop: the order of its steps, how scaled time turns into fixed steps, which
 * components get which per-frame calls, what happens when a hook throws, and how quitting and
 * Reset behave. Cases add hooks and components that write to the shared Calls() list or to local
 * counters, run some frames and compare. Hooks belong to the engine and not to a test, so their
 * ids are collected and removed at teardown, except where Reset itself is under test.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>
#include <ostream>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using ::engine::testing::AddRecorder;
using ::engine::testing::Calls;
using ::engine::testing::CallsWith;
using V = std::vector<std::string>;

class FrameLoop : public ::engine::testing::EngineTest {
 protected:
  void TearDown() override {
    // Hooks go before the base teardown, because many of their lambdas refer to locals of a test
    // body that has already returned.
    for (int id : hooks) Engine::RemoveHook(id);
    EngineTest::TearDown();
  }
  std::vector<int> hooks;
};

/// A component that records the frame loop's phases through a routine and a tween too.
class Phases : public Component {
 public:
  void Start() override {
    // The routine runs alongside the component's own callbacks and shows where in the frame
    // routines resume.
    StartRoutine(Loop());
  }
  void Update() override {
    Calls().push_back("Update");
    // Started during Update of frame 2 with zero length, yet its completion is recorded only in
    // frame 3: the list for frame 2 has no "Tween".
    if (Time::frameCount() == 2) Tween::Scale(*transform(), {2, 2, 2}, 0.0f).OnComplete([] { Calls().push_back("Tween"); });
  }
  void FixedUpdate() override { Calls().push_back("FixedUpdate"); }
  void LateUpdate() override { Calls().push_back("LateUpdate"); }
  Routine Loop() {
    for (;;) {
      // The wait comes before the entry, so the frame that starts the routine records nothing and
      // each later frame records one.
      co_await NextFrame();
      Calls().push_back("Routine");
    }
  }
};

class FakePlatform : public IPlatform {
 public:
  void PumpEvents() override { Calls().push_back("Pump"); }
  double NextFrameTime(int fps) override {
    // Kept so the test can check which frame rate the engine asks for.
    lastFps = fps;
    // As long as one fixed step of 0.02 s, so a frame brings exactly one.
    return 0.02;
  }
  void Present() override { Calls().push_back("Present"); }
  bool QuitRequested() const override { return false; }
  bool IsHeadless() const override { return true; }
  int lastFps = 0;
};

TEST_F(FrameLoop, RunsTheEightStepsInOrder) {
  FakePlatform platform;
  Engine::SetPlatform(&platform);
  hooks.push_back(Engine::AddFrameStartHook([] { Calls().push_back("FrameStartHook"); }));
  hooks.push_back(Engine::AddFixedStepHook([](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    // The hook runs inside the fixed step, after the components' FixedUpdate, and sees the step's
    // length instead of the frame's.
    EXPECT_TRUE(Time::inFixedTimeStep());
    Calls().push_back("PhysicsHook");
  }));
  hooks.push_back(Engine::AddDrawHook([] { Calls().push_back("Draw"); }));
  hooks.push_back(Engine::AddEndOfFrameHook([] { Calls().push_back("EndOfFrame"); }));
  GameObject::Create("P")->AddComponent<Phases>();
  // The first frame is spent on Start, which launches the routine; its entries are dropped.
  Engine::RunFrame();
  Calls().clear();
  Engine::RunFrame();  // frame 2: one fixed step (0.02 s frames), a tween of zero length
  EXPECT_EQ(Calls(), (V{"Pump", "FrameStartHook", "FixedUpdate", "PhysicsHook", "Update", "Routine", "LateUpdate",
                        "Draw", "Present", "EndOfFrame"}));
  Calls().clear();
  Engine::RunFrame();
  EXPECT_EQ(CallsWith({"Routine", "Tween"}), (V{"Routine", "Tween"}));  // tweens after routines
  EXPECT_EQ(platform.lastFps, 60);
}

struct FixedCase {
  const char* name;
  double frameTime;
  float timeScale;
  int frames;
  int expectedSteps;
};
// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes.
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }
class FixedSteps : public FrameLoop, public ::testing::WithParamInterface<FixedCase> {};
TEST_P(FixedSteps, AccumulateScaledTime) {
  Engine::SetHeadlessFrameTime(GetParam().frameTime);
  Time::SetTimeScale(GetParam().timeScale);
  int steps = 0;
  // Counts the fixed steps directly, with no component involved.
  hooks.push_back(Engine::AddFixedStepHook([&](float) { ++steps; }));
  Engine::RunFrames(GetParam().frames);
  EXPECT_EQ(steps, GetParam().expectedSteps);
}
// Expected steps are the scaled time divided by the 0.02 s step. Sixty frames of 1/60 s make 1 s
// and 50 steps; ten frames of 0.02 s at half speed make 0.1 s and 5 steps; a time scale of 0 gives
// none.
INSTANTIATE_TEST_SUITE_P(
    Engine, FixedSteps,
    ::testing::Values(FixedCase{"SixtyFpsOneSecond", 1.0 / 60.0, 1.0f, 60, 50},
                      FixedCase{"FiftyFps", 0.02, 1.0f, 10, 10}, FixedCase{"Paused", 1.0 / 60.0, 0.0f, 60, 0},
                      FixedCase{"HalfSpeed", 0.02, 0.5f, 10, 5},
                      // A long frame is capped at a third of a second: 16 steps, not 50.
                      FixedCase{"LongFrameCapped", 1.0, 1.0f, 1, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// Components whose class overrides none of the per-frame calls stay out of the update passes; the
// others must still get exactly the calls they override, however they came by the override.
struct Counts : Component {
  // The counters sit in the base so that a test can also read zero for a call the class does not
  // override.
  int fixed = 0, update = 0, late = 0;
};
struct UpdateOnly : Counts {
  void Update() override { ++update; }
};
// Overrides nothing itself; the Update it inherits must still be found.
struct InheritsUpdate : UpdateOnly {};
struct FixedAndLate : Counts {
  void FixedUpdate() override { ++fixed; }
  void LateUpdate() override { ++late; }
};
// CallsOf works out a bit mask from the class at compile time, one bit for each overridden call,
// so a mistake here stops the build.
static_assert(Component::CallsOf<Counts>() == 0);
static_assert(Component::CallsOf<InheritsUpdate>() == Component::kUpdateCall);
static_assert(Component::CallsOf<FixedAndLate>() == (Component::kFixedUpdateCall | Component::kLateUpdateCall));

TEST_F(FrameLoop, EachComponentGetsThePerFrameCallsItsClassOverrides) {
  GameObject* o = GameObject::Create("O");
  auto* inherits = o->AddComponent<InheritsUpdate>();
  auto* fixedLate = o->AddComponent<FixedAndLate>();
  // Attached already built: its class is not known, so it takes part in every pass.
  auto* prebuilt = static_cast<UpdateOnly*>(o->AttachComponent(std::make_unique<UpdateOnly>()));
  Engine::SetHeadlessFrameTime(0.02);
  Engine::RunFrames(4);  // each frame starts what has not started, then updates
  EXPECT_EQ(inherits->update, 4);
  EXPECT_EQ(prebuilt->update, 4);
  EXPECT_EQ(fixedLate->late, 4);
  EXPECT_GE(fixedLate->fixed, 4);
  // The counters only go up, so a sum of zero means that all three are zero.
  EXPECT_EQ(fixedLate->update + inherits->fixed + inherits->late, 0);
  // Every object's transform overrides none of them (nor a contact handler).
  EXPECT_EQ(o->transform()->overriddenCalls(), 0);
}

TEST_F(FrameLoop, HeadlessClockIsFixedAndScaled) {
  Engine::RunFrames(60);
  // 60 frames of 1/60 s add up to one second.
  EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
  EXPECT_EQ(Time::frameCount(), 60);
  Time::SetTimeScale(0.5f);
  Engine::RunFrame();
  // At half speed the scaled delta is 1/60 * 0.5 = 1/120, while the unscaled one stays at 1/60.
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-7f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-7f);
}

TEST_F(FrameLoop, FailingHookIsLoggedAndFrameGoesOn) {
  LogCapture capture;
  bool drew = false;
  // Added first, so the hook after it runs only if the exception is caught for each hook
  // separately.
  hooks.push_back(Engine::AddDrawHook([] { throw std::runtime_error("hook broke"); }));
  hooks.push_back(Engine::AddDrawHook([&] { drew = true; }));
  Engine::RunFrame();
  EXPECT_TRUE(drew);
  EXPECT_EQ(capture.Count(LogLevel::Error, "hook broke"), 1);
}

TEST_F(FrameLoop, RunStopsOnQuit) {
  int frames = 0;
  hooks.push_back(Engine::AddEndOfFrameHook([&] {
    // Quit is requested at the end of frame 5, and Run must return without starting a sixth.
    if (++frames == 5) Application::Quit();
  }));
  Engine::Run();
  EXPECT_EQ(frames, 5);
  // The request outlives Run, so it is cleared by hand to keep it from ending a later one.
  Application::ClearQuitRequest();
}

class NullPlatform : public IPlatform {
 public:
  // Differs from both the 1/60 s default and the 0.5 s set in the test, so a platform left over
  // after Reset would show in the frame time.
  double NextFrameTime(int) override { return 0.05; }
  void PumpEvents() override {}
  void Present() override {}
  bool QuitRequested() const override { return false; }
  bool IsHeadless() const override { return true; }
};

// Reset returns the engine to its start state: nothing a test added survives into the next one,
// and the modules' own (Process) hooks keep working.
TEST_F(FrameLoop, ResetReturnsTheEngineToItsStartState) {
  // runs counts what must be gone after Reset, moduleRuns the hook that must survive it, and loads
  // the calls to the scene loader.
  int runs = 0, moduleRuns = 0, loads = 0;
  // These ids are not put into hooks, because Reset has to remove them, not TearDown.
  Engine::AddFrameStartHook([&] { ++runs; });
  Engine::AddFixedStepHook([&](float) { ++runs; });
  Engine::AddDrawHook([&] { ++runs; });
  Engine::AddEndOfFrameHook([&] { ++runs; });
  const int module = Engine::AddEndOfFrameHook([&] { ++moduleRuns; }, CallbackLifetime::Process);
  SceneManager::AddSceneLoadedListener([&](Scene&) { ++runs; });
  SceneManager::AddSceneUnloadedListener([&](Scene&) { ++runs; });
  NullPlatform platform;
  Engine::SetPlatform(&platform);
  Engine::SetHeadlessFrameTime(0.5);
  SceneManager::SetBuildList({"a.json"});
  SceneManager::SetLoader([&](Scene&, std::string&) { return ++loads, true; });
  InputFeed::PointerMove(1, 2);
  AddRecorder(GameObject::Create("Left"), "Left");
  Engine::RunFrame();
  // Proves that the callbacks did fire before Reset; without that, a zero afterwards would mean
  // nothing.
  ASSERT_GT(runs, 0);

  Engine::Reset();
  // Zeroed after Reset, so calls made during it do not count.
  runs = 0;
  moduleRuns = 0;
  EXPECT_EQ(Engine::platform(), nullptr);
  EXPECT_DOUBLE_EQ(Engine::headlessFrameTime(), 1.0 / 60.0);
  EXPECT_TRUE(SceneManager::buildList().empty());
  EXPECT_EQ(SceneManager::sceneCount(), 0);
  EXPECT_EQ(Time::frameCount(), 0);
  // The pointer goes from x = 1 back to the middle of the screen.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, Screen::width() / 2.0f);
  // The list is filled again so that the load fails for want of a loader and not because index 0
  // does not exist.
  SceneManager::SetBuildList({"a.json"});
  EXPECT_FALSE(SceneManager::LoadSceneImmediate(0)) << "the loader of the earlier test is gone";
  EXPECT_EQ(loads, 0);
  Engine::RunFrames(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(moduleRuns, 3);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6);
  // A Process hook outlives Reset and this one refers to a local counter, so it has to be removed
  // by hand.
  Engine::RemoveHook(module);
}

}  // namespace
}  // namespace engine
