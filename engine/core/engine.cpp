#include "engine/core/engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"

namespace engine {

namespace {

enum class HookKind { FrameStart, FixedStep, Draw, EndOfFrame };

struct HookEntry {
  int id;
  HookKind kind;
  Engine::Hook hook;
  Engine::FixedStepHook fixed;
};

struct EngineState {
  IPlatform* platform = nullptr;
  double headlessFrameTime = 1.0 / 60.0;
  double fixedAccumulator = 0;
  std::vector<HookEntry> hooks;
  int nextHook = 1;
  bool inFrame = false;
  int step = 0;
};
EngineState& S() {
  static EngineState s;
  return s;
}

void RunHooks(HookKind kind, float fixedDt = 0) {
  auto hooks = S().hooks;  // a hook may add or remove hooks
  for (auto& h : hooks) {
    if (h.kind != kind) continue;
    if (std::none_of(S().hooks.begin(), S().hooks.end(), [&](const HookEntry& e) { return e.id == h.id; })) continue;
    try {
      if (kind == HookKind::FixedStep) {
        h.fixed(fixedDt);
      } else {
        h.hook();
      }
    } catch (...) {
      detail::LogFailure("an engine hook", "the frame loop", std::current_exception());
    }
  }
}

int AddHook(HookKind kind, Engine::Hook hook, Engine::FixedStepHook fixed) {
  int id = S().nextHook++;
  S().hooks.push_back({id, kind, std::move(hook), std::move(fixed)});
  return id;
}

// Calls one lifecycle update on every component that is live and has started. Components added
// during the pass are skipped: they have not started yet.
template <class Call>
void UpdatePass(const char* what, std::uint8_t pass, Call call) {
  auto& list = detail::Updatables().items;
  std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c == nullptr || !ComponentAccess::live(*c) || !ComponentAccess::started(*c)) continue;
    if ((ComponentAccess::frameCalls(*c) & pass) == 0) continue;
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
void Engine::SetHeadlessFrameTime(double seconds) { S().headlessFrameTime = seconds > 0 ? seconds : 1.0 / 60.0; }
double Engine::headlessFrameTime() { return S().headlessFrameTime; }

int Engine::AddFrameStartHook(Hook hook) { return AddHook(HookKind::FrameStart, std::move(hook), {}); }
int Engine::AddFixedStepHook(FixedStepHook hook) { return AddHook(HookKind::FixedStep, {}, std::move(hook)); }
int Engine::AddDrawHook(Hook hook) { return AddHook(HookKind::Draw, std::move(hook), {}); }
int Engine::AddEndOfFrameHook(Hook hook) { return AddHook(HookKind::EndOfFrame, std::move(hook), {}); }

void Engine::RemoveHook(int id) {
  auto& h = S().hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [&](const HookEntry& e) { return e.id == id; }), h.end());
}

bool Engine::isInFrame() { return S().inFrame; }
int Engine::currentStep() { return S().step; }

void Engine::RunFrame() {
  auto& st = S();
  auto& t = detail::TimeData();
  st.inFrame = true;

  // Frame time: measured by a window platform, fixed when headless (deterministic runs).
  double real = st.platform ? st.platform->NextFrameTime(Application::targetFrameRate()) : st.headlessFrameTime;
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
  RunHooks(HookKind::FrameStart);

  // ---- 2. Start of components that have not started ----
  st.step = 2;
  ComponentAccess::RunStarts();

  // ---- 3. Fixed steps: FixedUpdate, then the fixed-step hooks (physics) ----
  st.step = 3;
  st.fixedAccumulator += std::min(scaled, static_cast<double>(t.maximumDeltaTime));
  const double fixed = t.fixedDeltaTime;
  while (st.fixedAccumulator + 1e-9 >= fixed) {
    st.fixedAccumulator -= fixed;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    UpdatePass("FixedUpdate", Component::kFixedUpdateCall, [](Component& c) { c.FixedUpdate(); });
    RunHooks(HookKind::FixedStep, t.fixedDeltaTime);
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
  RunHooks(HookKind::Draw);
  if (st.platform) st.platform->Present();

  // ---- 8. End of frame: pending destroys, end-of-frame hooks, pending scene load ----
  st.step = 8;
  detail::ProcessPendingDestroys();
  RunHooks(HookKind::EndOfFrame);
  SceneManager::ProcessPendingLoad();
  detail::Updatables().Compact();
  detail::CompactRoutines();

  st.step = 0;
  st.inFrame = false;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

int Engine::Run() {
  while (!Application::isQuitRequested() && !(S().platform && S().platform->QuitRequested())) RunFrame();
  return 0;
}

void Engine::Reset() {
  SceneManager::UnloadAll();
  detail::ClearPendingDestroys();
  detail::ClearRoutinesAndTimedCalls();
  detail::ClearStartQueue();
  Tween::ClearAll();
  detail::Updatables().Compact();
  S().fixedAccumulator = 0;
  Time::Reset();
  Application::ClearQuitRequest();
  Log::SetFrame(0);
}

}  // namespace engine
