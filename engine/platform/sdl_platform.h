#pragma once
// engine/platform: the backends the frame loop drives, as sibling files: the window (SDL2 + OpenGL,
// this file), headless (tests and tools), offscreen (EGL, screenshots without a display server),
// and haptics. Depends on engine/core, engine/render, engine/ui (the frame drawer), SDL2 and EGL.
// One switch: SDL_VIDEODRIVER, which lets SDL's invisible drivers count as a display.
// See docs/render.md and docs/input.md.
//
// The window platform: an SDL2 window with an OpenGL 3.3 core context, SDL mouse, touch and
// keyboard input, and frame pacing to Application::targetFrameRate. Creating it also creates the
// render device and installs the frame drawer, so frames are drawn into the window.
//
// Input: the left, right and middle mouse buttons are pointer buttons 0, 1 and 2; on a touch
// screen the first finger down is pointer button 0 (its position is the pointer's) and every finger
// counts in Input::touchCount. Positions are drawable pixels from the bottom-left corner. Keys map
// to KeyCode; the named axes and "Fire1" follow from the keys and buttons (engine/core/input.h).
// Losing the window focus releases every held key and lets every held button go without a release
// (InputFeed::PointerCancel), so nothing stays stuck and a drag in progress fires nothing. An optional
// scripted input source is applied after the window's events (replays in a window).
// Main thread only; one instance at a time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/input_source.h"
#include "engine/core/platform.h"
#include "engine/platform/touch_pointer.h"

namespace engine {

/// The window SdlPlatform::Create opens: size in pixels, title, frame capture and a frame limit.
struct SdlPlatformOptions {
  int width = 540;         ///< window size in screen coordinates (portrait by default)
  int height = 960;
  std::string title = "cannon";
  bool resizable = true;
  bool captureFrames = false;  ///< keep each drawn frame for screenshots (FrameDrawer::LastFrame)
  std::int64_t frameLimit = 0; ///< ask to quit after this many frames (0: never)
};

/// The desktop window platform: one SDL2 window with an OpenGL 3.3 core context, its input and its
/// frame pacing. Create returns nullptr (and why) when no window can be opened. Main thread only;
/// the window lives as long as the object.
class SdlPlatform : public IPlatform {
 public:
  /// Opens the window and its GL context. Returns nullptr and fills `error` (with SDL's reason)
  /// when there is no display or no 3.3 core context. SDL's invisible "offscreen" and "dummy"
  /// drivers count as no display unless SDL_VIDEODRIVER names them.
  static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options, std::string* error = nullptr);
  ~SdlPlatform() override;
  /// Shows `text` in a message box until the player closes it (before any window exists, e.g. a
  /// start-up refusal). False when there is no display to show it on.
  static bool ShowErrorBox(const std::string& title, const std::string& text);

  /// Scripted input applied after the window's own events each frame; owned; nullptr for none.
  void SetInputSource(std::unique_ptr<IInputSource> source) { source_ = std::move(source); }

  void PumpEvents() override;
  double NextFrameTime(int targetFrameRate) override;
  void Present() override;
  bool QuitRequested() const override;
  bool IsHeadless() const override { return false; }
  /// Opens addresses that pass IsSafeUrl (http and https) in the system's browser, through SDL's
  /// opener (an argument vector, no shell); refuses and logs every other address.
  bool OpenURL(const std::string& url) override;

  /// Drawable size in pixels.
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }

 private:
  SdlPlatform() = default;
  void UpdateDrawableSize();
  void CancelAll();
  void* window_ = nullptr;
  void* context_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0;
  int windowW_ = 0, windowH_ = 0;
  bool quit_ = false;
  std::int64_t frameLimit_ = 0;
  std::int64_t frames_ = 0;
  TouchPointer touch_;
  bool started_ = false;
  std::chrono::steady_clock::time_point frameStart_;
  std::chrono::steady_clock::time_point deadline_;  // when the current frame may end (paced runs)
  std::unique_ptr<IInputSource> source_;
  float lastFrameSeconds_ = 1.0f / 60.0f;
};

}  // namespace engine
