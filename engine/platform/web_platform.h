#pragma once
// The browser platform (WebAssembly build only), beside the desktop window (sdl_platform.h): a
// WebGL 2 context on the page's canvas, the page's pointer, touch and key events, the frame loop
// driven by the browser's animation frames, and the browser's storage for the data folder.
// Written on emscripten's HTML5 API (docs/web.md says why not SDL's emscripten backend).
//
// Frames: the browser calls back once per display refresh; a FramePacer (web_frame_pacer.h) runs
// a game frame in the callbacks that keep Application::targetFrameRate (60) and skips the others,
// so a 90 or 120 Hz phone plays at the same speed and cost as a 60 Hz one. Step 7's drawing is
// shown when the callback returns.
//
// Input, with the desktop's meaning: mouse buttons 0, 1, 2 are pointer buttons 0, 1, 2; the first
// finger down is button 0 (TouchPointer, touch_pointer.h, as in the desktop window); keys by
// KeyboardEvent.code (web_input.h). Positions are drawable pixels from the bottom-left corner.
// Events arrive between frames and are applied at step 1 in order; a release of a button that went down in the same frame waits for the next
// frame, so a quick tap is never lost. A cancelled touch lets button 0 go without a release; losing
// the focus or hiding the page lets every button go without a release and releases every key, so
// an aim in progress fires nothing (InputFeed::PointerCancel).
//
// Size: the canvas is drawn at its CSS size times the device pixel ratio, followed on every resize.
//
// Storage: the data folder (kDataDirectory) is the browser's IndexedDB through emscripten's IDBFS,
// loaded before main runs (web/pre.js). Files are written there with WriteFileAtomically as on the
// desktop; each completed write schedules a copy to IndexedDB at the end of the frame (one copy at
// a time; writes during a copy get another one right after), and hiding or closing the page copies
// at once. The copy is one IndexedDB transaction, so the stored files are the old ones or the new
// ones, never a mix. A copy that fails is retried every second and the page shows a notice until
// one succeeds; when the page could not open or read the storage at all, the game plays without
// saving (the page says so) and never writes over what it could not read.
//
// Log: every engine log line goes to the browser's console, one console call per line, in the text
// of a headless run's standard output (FormatLine); warnings and errors use console.warn and
// console.error. Main thread only; one instance.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_source.h"
#include "engine/core/platform.h"
#include "engine/platform/web_frame_pacer.h"
#include "engine/platform/touch_pointer.h"

namespace engine {

struct WebPlatformOptions {
  std::string canvas = "#canvas";  ///< CSS selector of the page's canvas
};

class WebPlatform : public IPlatform {
 public:
  /// The folder the page mounts on the browser's storage (web/pre.js).
  static constexpr const char* kDataDirectory = "/data";

  /// Sends the engine's log to the browser's console instead of standard output. Call first.
  static void RouteLogToConsole();

  /// Creates the WebGL 2 context, the render device and the frame drawer, and listens to the
  /// page's events. Returns nullptr and fills `error` when WebGL 2 is not available.
  static std::unique_ptr<WebPlatform> Create(const WebPlatformOptions& options, std::string* error = nullptr);
  ~WebPlatform() override;

  /// Starts the animation-frame loop and returns; the browser then drives Engine::RunFrame.
  /// The platform must stay alive as long as the page.
  void Start();

  void PumpEvents() override;
  double NextFrameTime(int targetFrameRate) override;
  void Present() override;
  bool QuitRequested() const override { return false; }
  bool IsHeadless() const override { return false; }
  /// Opens addresses that pass IsSafeUrl in a new tab (no opener, no referrer); refuses and logs
  /// every other address.
  bool OpenURL(const std::string& url) override;

  /// Scripted input (the autoplay player) applied after the page's own events each frame; owned.
  /// With a source the game runs as a headless run does, to compare with one: every frame a fixed
  /// 1/60 s (or the source's own step), as many frames per animation frame as fit in 12 ms, and
  /// the loop ends at Application::Quit, calling `onQuit`. Without a source a quit request (the
  /// Escape key outside the settings) changes nothing: a page is closed by the browser.
  void SetInputSource(std::unique_ptr<IInputSource> source, void (*onQuit)() = nullptr) {
    source_ = std::move(source);
    onQuit_ = onQuit;
  }

  /// Measuring (benchmarks): each game frame then waits for its drawing to finish (glFinish), and
  /// the time of the frame's work, drawing included, is added up. Starting clears the sums.
  void SetMeasureFrames(bool on);
  std::int64_t measuredFrames() const { return measuredFrames_; }
  double measuredMilliseconds() const { return measuredMs_; }

  /// Copies the data folder to the browser's storage now (unless a copy is running; then once it
  /// ends). Called on every completed write and when the page is hidden.
  void Persist();
  /// True while written files have not all reached the browser's storage yet.
  bool persistPending() const { return persisting_ || persistWanted_ || persistFailing_; }

  // Called from the page's event handlers (web_platform.cpp); not for game code.
  struct Event {
    enum class Kind {
      MouseDown, MouseUp, MouseMove, TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, CancelAll
    };
    Kind kind;
    std::int64_t id = 0;  ///< button, finger id or KeyCode
    float x = 0, y = 0;   ///< drawable pixels from the bottom-left
  };
  void Queue(const Event& e) { events_.push_back(e); }
  void UpdateSize();
  /// Drawable pixels (bottom-left origin) for a point in CSS pixels relative to the canvas.
  void ToDrawable(double cssX, double cssY, float& x, float& y) const;
  void AnimationFrame(double nowMilliseconds);
  /// True once a scripted run has reached Application::Quit; the frame loop then stops.
  bool scriptedRunEnded() const { return scriptedRunEnded_; }
  void PersistDone(bool ok, const std::string& error);

 private:
  WebPlatform() = default;
  void CancelAll();
  std::string canvas_;
  std::intptr_t context_ = 0;
  int drawableW_ = 0, drawableH_ = 0;
  double cssW_ = 0, cssH_ = 0;
  std::vector<Event> events_;
  TouchPointer touch_;
  FramePacer pacer_;
  double frameSeconds_ = 1.0 / 60.0;
  std::int64_t frames_ = 0;
  bool persistWanted_ = false;
  bool persisting_ = false;
  bool persistFailing_ = false;
  bool storageUsable_ = true;  ///< false when the page could not read the storage: never written
  std::int64_t retryFrame_ = 0;
  std::unique_ptr<IInputSource> source_;
  void (*onQuit_)() = nullptr;
  bool scriptedRunEnded_ = false;
  bool measure_ = false;
  std::int64_t measuredFrames_ = 0;
  double measuredMs_ = 0;
};

}  // namespace engine
