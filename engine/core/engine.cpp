/*
 * Runs the frame loop and holds the hooks and settings it works with. RunFrame first advances the
 * clock, then takes the eight steps in a fixed order, publishing the current one through
 * currentStep. Component calls go through UpdatePass and outside code through the callback lists,
 * all sharing one state object and the clock in TimeData. Unused fixed-step time carries over from
 * frame to frame until Reset clears it.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/detail/runtime.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"

namespace engine {

namespace {

constexpr double kDefaultHeadlessFrameTime = 1.0 / 60.0;

struct EngineState {
  IPlatform* platform = nullptr;
  double headlessFrameTime = kDefaultHeadlessFrameTime;
  double fixedAccumulator = 0;
  CallbackList<> frameStart{"an engine hook"};
  CallbackList<float> fixedStep{"an engine hook"};
  CallbackList<> draw{"an engine hook"};
  CallbackList<> endOfFrame{"an engine hook"};
  CallbackList<> reset{"an engine reset hook"};
  bool inFrame = false;
  int step = 0;
};
// Built on first use, so a hook can be added during static initialization, whichever source file
// is initialized first.
EngineState& S() {
  static EngineState s;
  return s;
}

constexpr const char* kFrameLoop = "the frame loop";

// Calls one lifecycle update on every component that is live and has started. Components added
// during the pass are skipped: they have not started yet.
template <class Call>
void UpdatePass(const char* what, std::uint16_t pass, Call call) {
  auto& list = detail::Updatables().items;
  // The count is taken once and entries are read by index, because a call may append components
  // and make the vector reallocate. Destroyed ones leave null slots until Compact, so indices hold
  // during the pass.
  std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c == nullptr || !ComponentAccess::live(*c) || !ComponentAccess::started(*c)) continue;
    if ((c->overriddenCalls() & pass) == 0) continue;
    try {
      call(*c);
    } catch (...) {
      detail::LogFailure(what, detail::Describe(c), std::current_exception());
    }
  }
}

}  // namespace

void Engine::SetPlatform(IPlatform* platform) { S().platform = platform; }
IPlatform* Engine::platform() { return S().platform; }
void Engine::SetHeadlessFrameTime(double seconds) {
  // Zero, negative and NaN values all fall back to the default, since none compares greater than
  // 0.
  S().headlessFrameTime = seconds > 0 ? seconds : kDefaultHeadlessFrameTime;
}
double Engine::headlessFrameTime() { return S().headlessFrameTime; }

int Engine::AddFrameStartHook(Hook hook, Lifetime lifetime) { return S().frameStart.Add(std::move(hook), lifetime); }
int Engine::AddFixedStepHook(FixedStepHook hook, Lifetime lifetime) { return S().fixedStep.Add(std::move(hook), lifetime); }
int Engine::AddDrawHook(Hook hook, Lifetime lifetime) { return S().draw.Add(std::move(hook), lifetime); }
int Engine::AddEndOfFrameHook(Hook hook, Lifetime lifetime) { return S().endOfFrame.Add(std::move(hook), lifetime); }
int Engine::AddResetHook(Hook hook) { return S().reset.Add(std::move(hook), Lifetime::Process); }

void Engine::RemoveHook(int id) {
  auto& st = S();
  // Stops at the first list that reports a removal, so it counts on an id being in use in one list
  // at most.
  if (!st.frameStart.Remove(id) && !st.fixedStep.Remove(id) && !st.draw.Remove(id) && !st.endOfFrame.Remove(id))
    st.reset.Remove(id);
}

bool Engine::isInFrame() { return S().inFrame; }
int Engine::currentStep() { return S().step; }

void Engine::RunFrame() {
  auto& st = S();
  auto& t = detail::TimeData();
  st.inFrame = true;

  // Frame time: measured by a window platform, fixed when headless (deterministic runs).
  double real = st.platform ? st.platform->NextFrameTime(Application::targetFrameRate()) : st.headlessFrameTime;
  // A long stall is cut short: with the default maximum of 1/3 s, a 2 s hitch advances both clocks
  // as if 1/3 s had passed.
  real = std::clamp(real, 0.0, static_cast<double>(t.maximumDeltaTime));
  double scaled = real * t.timeScale;
  ++t.frameCount;
  Log::SetFrame(t.frameCount);
  t.unscaledDeltaTime = static_cast<float>(real);
  t.deltaTime = static_cast<float>(scaled);
  t.frameDeltaTime = t.deltaTime;
  t.unscaledTime += real;
  t.time += scaled;

  // ---- 1. Platform events -> input state ----
  st.step = 1;
  if (st.platform) st.platform->PumpEvents();
  st.frameStart.Run(kFrameLoop);

  // ---- 2. Start of components that have not started ----
  st.step = 2;
  ComponentAccess::RunStarts();

  // ---- 3. Fixed steps: FixedUpdate, then the fixed-step hooks (physics) ----
  st.step = 3;
  // Capped again after scaling, so a large timeScale cannot pile up fixed steps: 0.25 s at scale 4
  // adds 1/3 s here, while t.time still advances by 1 s.
  st.fixedAccumulator += std::min(scaled, static_cast<double>(t.maximumDeltaTime));
  const double fixed = t.fixedDeltaTime;
  // The tolerance keeps rounding from putting a due step off to the next frame. At 1/60 s frames
  // and a 0.02 s step, the first frame runs no step and the next five run one each, leaving almost
  // nothing over. The step must be above zero for the loop to end.
  while (st.fixedAccumulator + 1e-9 >= fixed) {
    st.fixedAccumulator -= fixed;
    t.inFixedStep = true;
    // Code that reads deltaTime during a fixed step sees the step's length; the frame's own value
    // is put back afterwards for Update and the tweens.
    t.deltaTime = t.fixedDeltaTime;
    UpdatePass("FixedUpdate", Component::kFixedUpdateCall, [](Component& c) { c.FixedUpdate(); });
    st.fixedStep.Run(kFrameLoop, t.fixedDeltaTime);
    t.fixedTime += fixed;
    t.inFixedStep = false;
    t.deltaTime = t.frameDeltaTime;
  }

  // ---- 4. Update ----
  st.step = 4;
  UpdatePass("Update", Component::kUpdateCall, [](Component& c) { c.Update(); });

  // ---- 5. Routines and timed calls resume, then tweens advance ----
  st.step = 5;
  detail::ResumeRoutines();
  detail::RunTimedCalls();
  Tween::AdvanceAll(t.deltaTime);

  // ---- 6. LateUpdate ----
  st.step = 6;
  UpdatePass("LateUpdate", Component::kLateUpdateCall, [](Component& c) { c.LateUpdate(); });

  // ---- 7. Drawing, then present ----
  st.step = 7;
  st.draw.Run(kFrameLoop);
  if (st.platform) st.platform->Present();

  // ---- 8. End of frame: pending destroys, end-of-frame hooks, pending scene load ----
  st.step = 8;
  detail::ProcessPendingDestroys();
  st.endOfFrame.Run(kFrameLoop);
  SceneManager::ProcessPendingLoad();
  // Compacting comes last, after the destroys and the scene load have left their holes and while
  // no update pass is walking the list.
  detail::Updatables().Compact();
  detail::CompactRoutines();

  st.step = 0;
  st.inFrame = false;
}

// Does not look at quit requests, unlike Run, which tests them before each frame and so may run
// none.
void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

int Engine::Run() {
  while (!Application::isQuitRequested() && !(S().platform && S().platform->QuitRequested())) RunFrame();
  return 0;
}

void Engine::Reset() {
  // Hooks and listeners added since start-up go first: they may hold state of whoever added them.
  auto& st = S();
  st.frameStart.Clear();
  st.fixedStep.Clear();
  st.draw.Clear();
  st.endOfFrame.Clear();
  // Scenes go before the queues below, so anything queued while their objects are torn down is
  // dropped as well.
  SceneManager::ResetToStart();
  detail::ClearPendingDestroys();
  detail::ClearRoutinesAndTimedCalls();
  detail::ClearStartQueue();
  Tween::ClearAll();
  detail::Updatables().Compact();
  // Leftover time would shift the fixed steps of the next run, so that it would not repeat a fresh
  // start.
  st.fixedAccumulator = 0;
  st.platform = nullptr;
  st.headlessFrameTime = kDefaultHeadlessFrameTime;
  Time::Reset();
  InputFeed::Reset();
  Application::ClearQuitRequest();
  Log::SetFrame(0);
  // Last, so that each module's hook finds the core already back at its start state.
  st.reset.Run("Engine::Reset");
}

}  // namespace engine
