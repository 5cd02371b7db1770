#pragma once
// engine/core: math, objects and components, transforms, scenes, the frame loop (this file), time,
// routines, timed calls, tweens, the component registry, input state, the preferences store, the
// atomic file write and the log. Every other module builds on it; it depends on fmt and
// nlohmann-json only. One switch: Engine::SetHeadlessFrameTime (1/60 s) for runs without a window.
// Main thread only, except the log. See docs/engine.md.
//
// The frame loop. One frame, in order (docs/engine.md has the same numbered headings):
//   1. platform events -> input state (then the frame-start hooks)
//   2. Start of every component that has not started
//   3. fixed steps: FixedUpdate of every component, then the fixed-step hooks (physics)
//   4. Update
//   5. routines and timed calls resume, then tweens advance
//   6. LateUpdate
//   7. draw hooks (the frame drawer: overlay drawers, cameras, canvases, overlays), then present
//   8. end of frame: pending destroys, end-of-frame hooks, then a pending scene load

#include <functional>

#include "engine/core/callback_list.h"
#include "engine/core/platform.h"

namespace engine {

/// Drives frames over the loaded scenes. Static, main thread only. Each kind of hook is a
/// CallbackList (engine/core/callback_list.h): hooks run in the order they were added, one added
/// during a pass waits for the next, one removed during a pass does not run, and a failure is
/// logged ("CORE: an engine hook failed in the frame loop: ...") and the frame goes on. Hooks added
/// with CallbackLifetime::Process (the engine modules' own: the physics step, the frame drawer)
/// survive Reset; the others go with it.
class Engine {
 public:
  /// A frame-start, draw or end-of-frame hook.
  using Hook = std::function<void()>;
  /// Receives the fixed step in seconds (Time::fixedDeltaTime).
  using FixedStepHook = std::function<void(float fixedDeltaTime)>;

  ///@{
  /// The platform to drive; not owned; nullptr (the default) runs headless on a fixed frame time.
  static void SetPlatform(IPlatform* platform);
  static IPlatform* platform();
  ///@}
  ///@{
  /// Frame time in seconds used when no platform is set; 1/60 s by default (<= 0 restores it).
  static void SetHeadlessFrameTime(double seconds);
  static double headlessFrameTime();
  ///@}

  /// Whether a hook goes with Reset (UntilReset) or stays for the process.
  using Lifetime = CallbackLifetime;

  /// Runs after step 1 (e.g. a scripted input source).
  static int AddFrameStartHook(Hook hook, Lifetime lifetime = Lifetime::UntilReset);
  /// Runs once per fixed step, after every FixedUpdate of that step (physics steps there).
  static int AddFixedStepHook(FixedStepHook hook, Lifetime lifetime = Lifetime::UntilReset);
  /// Runs in step 7, in the order added (the frame drawer draws cameras, canvases and overlays).
  static int AddDrawHook(Hook hook, Lifetime lifetime = Lifetime::UntilReset);
  /// Runs in step 8 after the pending destroys, before a pending scene load.
  static int AddEndOfFrameHook(Hook hook, Lifetime lifetime = Lifetime::UntilReset);
  /// Runs at the end of every Reset, for the whole process: a module puts its own per-process
  /// state (overlay drawers, physics settings) back to its start there.
  static int AddResetHook(Hook hook);
  /// Removes a hook of any kind by the id its Add returned (safe inside a hook).
  static void RemoveHook(int id);

  /// Runs one frame (steps 1 to 8).
  static void RunFrame();
  /// Runs n frames.
  static void RunFrames(int n);
  /// Runs frames until the platform or Application::Quit asks to stop. Returns 0.
  static int Run();
  /// True inside RunFrame.
  static bool isInFrame();
  /// The step running now (1..8), 0 outside a frame.
  static int currentStep();

  /// Puts the engine back to its start state, for tests and restarts: destroys every scene and
  /// object at once; drops routines, timed calls, tweens, pending destroys, the start queue and a
  /// pending load; removes the hooks and scene listeners added since start-up (not the modules'
  /// Process ones); forgets the platform, the headless frame time, the build list and the loader;
  /// resets Time, the input state, a quit request and the log's frame; then runs the reset hooks.
  /// The component registry, filled at start-up, stays.
  static void Reset();
};

}  // namespace engine
