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
//   7. draw hooks (render, UI, overlays), then the platform presents
//   8. end of frame: pending destroys, end-of-frame hooks, then a pending scene load

#include <functional>

#include "engine/core/platform.h"

namespace engine {

/// Drives frames over the loaded scenes. Static, main thread only. Hooks run in the order they
/// were added; a failure inside a hook is caught and logged and the frame goes on.
class Engine {
 public:
  using Hook = std::function<void()>;
  /// Receives the fixed step in seconds (Time::fixedDeltaTime).
  using FixedStepHook = std::function<void(float fixedDeltaTime)>;

  /// The platform to drive; not owned; nullptr (the default) runs headless on a fixed frame time.
  static void SetPlatform(IPlatform* platform);
  static IPlatform* platform();
  /// Frame time used when no platform is set; 1/60 s by default.
  static void SetHeadlessFrameTime(double seconds);
  static double headlessFrameTime();

  /// Runs after step 1 (e.g. a scripted input source).
  static int AddFrameStartHook(Hook hook);
  /// Runs once per fixed step, after every FixedUpdate of that step (physics steps there).
  static int AddFixedStepHook(FixedStepHook hook);
  /// Runs in step 7 (render, then UI, then overlays: add them in that order).
  static int AddDrawHook(Hook hook);
  /// Runs in step 8 after the pending destroys, before a pending scene load.
  static int AddEndOfFrameHook(Hook hook);
  /// Removes a hook by the id its Add returned (safe inside a hook).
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

  /// Destroys every scene and object at once, drops routines, timed calls, tweens, pending
  /// destroys and a pending load, and resets Time. Keeps hooks, the platform, the registry, the
  /// build list and the loader. For tests and restarts.
  static void Reset();
};

}  // namespace engine
