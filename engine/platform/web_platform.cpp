/*
 * Runs the game inside a browser page. Input callbacks turn DOM events into queued ones in
 * drawable pixels, and PumpEvents applies the queue inside a game frame. Create makes the WebGL 2
 * context, the render device and the listeners; Start then begins the animation-frame loop, where
 * AnimationFrame lets the pacer or a script set the step before it runs the engine. File writes
 * raise a flag that Present turns into an asynchronous copy to the browser's storage, one at a
 * time. The page reports the end of a copy through a C function that finds the instance in
 * g_platform.
 */
#include "engine/platform/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/atomic_file.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/gl.h"
#include "engine/platform/web_input.h"
#include "engine/render/render_device.h"
#include "engine/ui/event_system.h"
#include "engine/ui/frame_drawer.h"

// The page-side helpers: small enough to live here, next to their only caller.
EM_JS(void, cannon_console, (int level, const char* text), {
  const line = UTF8ToString(text);
  if (level == 2) console.error(line);
  else if (level == 1) console.warn(line);
  else console.log(line);
});

// Returns 0 when the call throws. With "noopener" window.open returns null even when a tab opens,
// so 1 means just that the request was made.
EM_JS(int, cannon_open_tab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});

// Left edge of the canvas in viewport coordinates, the same space as clientX, so the two can be
// subtracted; 0 when the selector matches nothing.
EM_JS(double, cannon_canvas_left, (const char* selector), {
  const c = document.querySelector(UTF8ToString(selector));
  return c ? c.getBoundingClientRect().left : 0;
});

EM_JS(double, cannon_canvas_top, (const char* selector), {
  const c = document.querySelector(UTF8ToString(selector));
  return c ? c.getBoundingClientRect().top : 0;
});

// Starts the copy and returns; the callback may come many frames later. The error is stored before
// the C function is called, because that function reads it back through cannon_persist_error.
EM_JS(void, cannon_sync_storage, (), {
  Module.cannonSyncfs(false, function(why) {
    Module.cannonPersistError = why;
    _cannon_web_persist_done(why ? 0 : 1);
  });
});

// 0 when web/pre.js could not open or read the storage: the game then never writes to it.
EM_JS(int, cannon_storage_usable, (), { return Module.cannonNoStorage ? 0 : 1; });

// The page's notice of saves that do not reach the storage (web/index.html).
EM_JS(void, cannon_save_status, (int ok, const char* why), {
  if (Module.onSaveStatus) Module.onSaveStatus(!!ok, UTF8ToString(why));
});

// Writes at most `size` bytes, terminator included, so a long message is cut; without an error the
// buffer gets an empty string.
EM_JS(void, cannon_persist_error, (char* buffer, int size), {
  stringToUTF8(Module.cannonPersistError || "", buffer, size);
});

// Sets the time before calling the page's hook, so the hook can already read it.
EM_JS(void, cannon_first_frame, (), {
  Module.firstFrameTime = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});

namespace engine {

namespace {

// The live instance, for callbacks that carry no user pointer: the write hook and the end of a
// storage copy.
WebPlatform* g_platform = nullptr;
// The canvas corner in CSS pixels, cached by UpdateSize so that a mouse or touch event needs no
// layout query.
double g_canvasLeft = 0, g_canvasTop = 0;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* p = static_cast<WebPlatform*>(user);
  WebPlatform::Event ev{WebPlatform::Event::Kind::MouseMove};
  p->ToDrawable(static_cast<double>(e->clientX) - g_canvasLeft, static_cast<double>(e->clientY) - g_canvasTop, ev.x,
                ev.y);
  // DOM buttons: 0 left, 1 middle, 2 right; the engine's: 0 primary, 1 secondary, 2 middle.
  const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
  // Moves keep their kind and carry no button. Presses and releases of extra buttons are dropped
  // here, which keeps ev.id within 0 to 2 for PumpEvents, where it indexes an array.
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
    if (button < 0) return EM_FALSE;
    ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebPlatform::Event::Kind::MouseDown
                                                 : WebPlatform::Event::Kind::MouseUp;
    ev.id = button;
  }
  p->Queue(ev);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection or focus change from presses on the canvas
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* p = static_cast<WebPlatform*>(user);
  using Kind = WebPlatform::Event::Kind;
  const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART    ? Kind::TouchDown
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE   ? Kind::TouchMove
                    : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? Kind::TouchCancel
                                                           : Kind::TouchUp;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that did not change; without this test, lifting one finger would
    // queue a release for the others too.
    if (!t.isChanged) continue;
    WebPlatform::Event ev{kind, static_cast<std::int64_t>(t.identifier)};
    p->ToDrawable(static_cast<double>(t.clientX) - g_canvasLeft, static_cast<double>(t.clientY) - g_canvasTop, ev.x,
                  ev.y);
    p->Queue(ev);
  }
  // No scrolling, zooming or emulated mouse events from fingers; a cancel cannot be prevented.
  return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto key = KeyCodeFromDomCode(e->code);
  if (!key) return EM_FALSE;
  // Auto-repeat is not queued, since the key is already held, but the return value below still
  // stops the page from scrolling on it.
  if (!e->repeat) {
    static_cast<WebPlatform*>(user)->Queue(
        {type == EMSCRIPTEN_EVENT_KEYDOWN ? WebPlatform::Event::Kind::KeyDown : WebPlatform::Event::Kind::KeyUp,
         static_cast<std::int64_t>(*key)});
  }
  // Keep the page from scrolling on the keys the game reads; function keys keep their browser use.
  const bool scrolls = *key == KeyCode::Space || *key == KeyCode::UpArrow || *key == KeyCode::DownArrow ||
                       *key == KeyCode::LeftArrow || *key == KeyCode::RightArrow || *key == KeyCode::Tab ||
                       *key == KeyCode::Backspace;
  return scrolls ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  // Queued rather than applied at once, so it takes its place after the presses that came before
  // it.
  static_cast<WebPlatform*>(user)->Queue({WebPlatform::Event::Kind::CancelAll});
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  auto* p = static_cast<WebPlatform*>(user);
  if (e->hidden) {
    p->Queue({WebPlatform::Event::Kind::CancelAll});
    // Starts the copy now instead of waiting for Present, because a hidden tab may get no more
    // animation frames.
    p->Persist();
  }
  return EM_FALSE;
}

const char* OnBeforeUnload(int, const void*, void* user) {
  static_cast<WebPlatform*>(user)->Persist();
  // A null result lets the page close without asking the player to confirm.
  return nullptr;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<WebPlatform*>(user)->UpdateSize();
  return EM_FALSE;
}

// Returning false ends the browser's callback loop, which happens once a scripted run is over.
EM_BOOL OnAnimationFrame(double now, void* user) {
  auto* p = static_cast<WebPlatform*>(user);
  p->AnimationFrame(now);
  return p->scriptedRunEnded() ? EM_FALSE : EM_TRUE;
}

}  // namespace

}  // namespace engine

// Called from JavaScript by its unmangled name, hence extern "C" and the keep-alive mark. A copy
// can finish after the platform is gone; its result is then dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void cannon_web_persist_done(int ok) {
  if (!engine::g_platform) return;
  std::string error;
  if (!ok) {
    char buffer[512] = {0};
    cannon_persist_error(buffer, sizeof buffer);
    error = buffer;
  }
  engine::g_platform->PersistDone(ok != 0, error);
}

namespace engine {

void WebPlatform::RouteLogToConsole() {
  // Standard output goes to the console as well by default, so leaving it on would show lines
  // twice and without their level.
  Log::SetStdoutEnabled(false);
  Log::AddSink([](const LogEntry& entry) {
    const int level = entry.level == LogLevel::Error ? 2 : entry.level == LogLevel::Warning ? 1 : 0;
    cannon_console(level, FormatLine(entry).c_str());
  });
}

std::unique_ptr<WebPlatform> WebPlatform::Create(const WebPlatformOptions& options, std::string* error) {
  if (g_platform) {
    if (error) *error = "PLATFORM: a web platform already exists";
    return nullptr;
  }
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  // Major version 2 asks for WebGL 2, the browser's counterpart of OpenGL ES 3.0.
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // An opaque canvas: alpha left in the frame cannot let the page show through.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // as the desktop window: no multisampling
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
  // Failures come back as zero or a negative code, which goes into the message.
  if (context <= 0) {
    if (error) *error = "PLATFORM: this browser cannot give the page a WebGL 2 context (error " +
                        std::to_string(context) + ")";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebPlatform> p(new WebPlatform());
  p->canvas_ = options.canvas;
  p->context_ = context;
  p->UpdateSize();
  std::string deviceError;
  if (!RenderDevice::Initialize(&deviceError)) {
    if (error) *error = deviceError;
    emscripten_webgl_destroy_context(context);
    return nullptr;
  }
  FrameDrawer::Install();
  g_platform = p.get();

  const char* canvas = p->canvas_.c_str();
  void* user = p.get();
  emscripten_set_mousedown_callback(canvas, user, EM_TRUE, OnMouse);
  // Releases and moves are heard on the whole document, presses on the canvas alone: a drag that
  // leaves the canvas still moves the pointer and still gets its release.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(canvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, user, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnBlur);
  emscripten_set_visibilitychange_callback(user, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(user, OnBeforeUnload);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnResize);
  // Every completed save or preferences write is copied to the browser's storage, unless that
  // storage could not be read: then nothing is written over what is stored there.
  p->storageUsable_ = cannon_storage_usable() != 0;
  // Raises a flag and no more, so several writes in one frame end in a single copy, started by
  // Present.
  SetAfterAtomicWriteHook([](const std::string&) {
    if (g_platform && g_platform->storageUsable_) g_platform->persistWanted_ = true;
  });
  Log::Infof("PLATFORM: canvas {}x{} CSS pixels (drawable {}x{}), WebGL 2 context ready", p->cssW_, p->cssH_,
             p->drawableW_, p->drawableH_);
  return p;
}

WebPlatform::~WebPlatform() {
  // Listeners go first, since they hold a raw pointer to this object.
  emscripten_html5_remove_all_event_listeners();
  SetAfterAtomicWriteHook(nullptr);
  // The device is shut down while its GL context still exists; the context follows.
  RenderDevice::Shutdown();
  emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
  g_platform = nullptr;
}

// Returns at once; frames run later from the browser's callbacks, with this object as their user
// pointer.
void WebPlatform::Start() { emscripten_request_animation_frame_loop(OnAnimationFrame, this); }

void WebPlatform::UpdateSize() {
  emscripten_get_element_css_size(canvas_.c_str(), &cssW_, &cssH_);
  // The floor keeps a tiny or zero ratio from shrinking the drawable to nothing. A canvas of
  // 400x800 CSS pixels at ratio 2 gets 800x1600 drawable pixels.
  const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
  const int w = std::max(1, static_cast<int>(std::lround(cssW_ * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH_ * ratio)));
  // Setting a canvas's size clears it even when the numbers are the same, so it is done on a real
  // change alone.
  if (w != drawableW_ || h != drawableH_) {
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    drawableW_ = w;
    drawableH_ = h;
    InputFeed::SetScreenSize(w, h);
  }
  // Every button takes a finger within 44 CSS pixels, however small the phone draws it.
  EventSystem::SetMinimumTouchTarget(static_cast<float>(44.0 * ratio));
  // Read again even when the size is unchanged, as the layout may have moved the canvas.
  g_canvasLeft = cannon_canvas_left(canvas_.c_str());
  g_canvasTop = cannon_canvas_top(canvas_.c_str());
}

// Scales from CSS to drawable pixels and flips y, since CSS counts down from the top and the
// engine up from the bottom. On a 400x800 canvas with an 800x1600 drawable, (100, 200) becomes
// (200, 1200). A canvas without a size uses scale 1, which avoids a division by zero.
void WebPlatform::ToDrawable(double cssX, double cssY, float& x, float& y) const {
  const double sx = cssW_ > 0 ? drawableW_ / cssW_ : 1.0, sy = cssH_ > 0 ? drawableH_ / cssH_ : 1.0;
  x = static_cast<float>(cssX * sx);
  y = static_cast<float>(drawableH_ - cssY * sy);
}

void WebPlatform::CancelAll() {
  // Buttons are let go without a release, so an aim in progress fires nothing; keys are released.
  for (int b = 0; b < Input::kPointerButtons; ++b) InputFeed::PointerCancel(b);
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) InputFeed::KeyUp(static_cast<KeyCode>(k));
  touch_.Reset();
}

// Applies queued events in order up to the first one that must wait, then the scripted input, all
// between BeginSample and EndSample.
void WebPlatform::PumpEvents() {
  InputFeed::BeginSample();
  bool wentDown[Input::kPointerButtons] = {};
  std::size_t applied = 0;
  for (; applied < events_.size(); ++applied) {
    const Event& e = events_[applied];
    using Kind = Event::Kind;
    // A release (or cancel) of a button pressed in this frame waits for the next frame: the game
    // sees the press, then the release, however quick the tap.
    const bool releasesNewPress =
        (e.kind == Kind::MouseUp && wentDown[e.id]) ||
        ((e.kind == Kind::TouchUp || e.kind == Kind::TouchCancel) && touch_.IsPrimary(e.id) && wentDown[0]) ||
        (e.kind == Kind::CancelAll && std::find(std::begin(wentDown), std::end(wentDown), true) != std::end(wentDown));
    // Stops instead of skipping, so later events cannot overtake the delayed release. A tap queued
    // as down, up gives the press in this frame and the release in the next.
    if (releasesNewPress) break;
    switch (e.kind) {
      case Kind::MouseMove:
        InputFeed::PointerMove(e.x, e.y);
        break;
      case Kind::MouseDown:
        InputFeed::PointerMove(e.x, e.y);
        // Tested before PointerDown, which would make the button look held already. A press on a
        // held button is not new, so its release need not wait.
        if (!Input::GetMouseButton(static_cast<int>(e.id))) wentDown[e.id] = true;
        InputFeed::PointerDown(static_cast<int>(e.id));
        break;
      case Kind::MouseUp:
        InputFeed::PointerMove(e.x, e.y);
        InputFeed::PointerUp(static_cast<int>(e.id));
        break;
      case Kind::TouchDown:
        // A second finger that lands while the first holds button 0 does not mark a new press.
        if (!Input::GetMouseButton(0)) wentDown[0] = true;
        touch_.Down(e.id, e.x, e.y);
        break;
      case Kind::TouchMove:
        touch_.Move(e.id, e.x, e.y);
        break;
      case Kind::TouchUp:
        touch_.Up(e.id, e.x, e.y);
        break;
      case Kind::TouchCancel:
        touch_.Cancel(e.id);
        break;
      case Kind::KeyDown:
        InputFeed::KeyDown(static_cast<KeyCode>(e.id));
        break;
      case Kind::KeyUp:
        InputFeed::KeyUp(static_cast<KeyCode>(e.id));
        break;
      case Kind::CancelAll:
        CancelAll();
        break;
    }
  }
  // Drops what was applied; the delayed release and everything behind it stay at the front for the
  // next frame.
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(applied));
  if (source_) source_->Apply(Time::frameCount());
  InputFeed::EndSample(static_cast<float>(frameSeconds_));
}

// Ignores the target rate: AnimationFrame has already paced this frame and stored its length.
double WebPlatform::NextFrameTime(int) { return frameSeconds_; }

void WebPlatform::AnimationFrame(double nowMilliseconds) {
  if (source_) {
    // A scripted run: fixed steps as fast as the page allows, as a headless run steps.
    const double start = emscripten_get_now();
    // Runs frames until 12 ms have passed, then gives the page its turn. The time is checked
    // between frames, so a long one still finishes.
    while (!Application::isQuitRequested() && emscripten_get_now() - start < 12.0) {
      // Asks for the step of the frame about to run, hence the + 1; a source that names none gets
      // 1/60 s.
      const auto step = source_->FrameSeconds(Time::frameCount() + 1);
      frameSeconds_ = step ? *step : 1.0 / 60.0;
      Engine::RunFrame();
      if (++frames_ == 1) cannon_first_frame();
    }
    if (Application::isQuitRequested() && !scriptedRunEnded_) {
      // Set before the callback, so onQuit_ runs once and OnAnimationFrame stops the loop.
      scriptedRunEnded_ = true;
      if (onQuit_) onQuit_();
    }
    return;
  }
  double seconds = 0;
  // The browser's timestamp is in milliseconds, the pacer's clock in seconds. In a skipped
  // callback, events stay queued for the next game frame.
  if (!pacer_.Due(nowMilliseconds / 1000.0, Application::targetFrameRate(), seconds)) return;
  frameSeconds_ = seconds;
  const double start = measure_ ? emscripten_get_now() : 0;
  Engine::RunFrame();
  if (measure_) {
    // Asks GL to complete the frame's work before the clock is read, so the figure is not just the
    // time to issue commands. This costs speed, hence the switch.
    glFinish();
    measuredMs_ += emscripten_get_now() - start;
    ++measuredFrames_;
  }
  if (++frames_ == 1) cannon_first_frame();
}

// Clears the totals on either change, so an average never mixes two measurements.
void WebPlatform::SetMeasureFrames(bool on) {
  measure_ = on;
  measuredFrames_ = 0;
  measuredMs_ = 0;
}

// Starts a copy for new writes at once, or repeats a failed one when its waiting time is over and
// none is running.
void WebPlatform::Present() {
  // The browser shows the frame when the animation-frame callback returns; here only the storage
  // copy of this frame's writes starts.
  if (persistWanted_ || (persistFailing_ && !persisting_ && frames_ >= retryFrame_)) Persist();
}

void WebPlatform::Persist() {
  if (!storageUsable_) return;
  // One copy at a time: a request during a copy is remembered, and PersistDone or a later Present
  // acts on it.
  if (persisting_) {
    persistWanted_ = true;
    return;
  }
  persistWanted_ = false;
  // Set before the call, so that a completion arriving at once would not be overwritten and block
  // later copies.
  persisting_ = true;
  cannon_sync_storage();
}

void WebPlatform::PersistDone(bool ok, const std::string& error) {
  persisting_ = false;
  if (!ok) {
    // The files stay in memory; the copy is tried again every second, said once per run of failures.
    if (!persistFailing_) {
      Log::Errorf("PLATFORM: [{}] could not copy the saves to the browser's storage ({}); the game keeps them "
                  "and tries again every second",
                  kDataDirectory, error);
      cannon_save_status(0, error.c_str());
    }
    persistFailing_ = true;
    // The wait is counted in frames: a failure at frame 300 is retried from frame 360, or sooner
    // if a new write raises persistWanted_.
    retryFrame_ = frames_ + 60;
    return;
  }
  if (persistFailing_) {
    Log::Infof("PLATFORM: [{}] saves copied to the browser's storage again", kDataDirectory);
    cannon_save_status(1, "");
  }
  persistFailing_ = false;
  // Writes made while the copy ran may have missed it, so another starts right away.
  if (persistWanted_) Persist();
}

// False for a refused address, which is logged with the reason, and for a call that threw in the
// page.
bool WebPlatform::OpenURL(const std::string& url) {
  std::string reason;
  if (!IsSafeUrl(url, &reason)) {
    Log::Errorf("PLATFORM: refused to open \"{}\": {}", url, reason);
    return false;
  }
  return cannon_open_tab(url.c_str()) != 0;
}

}  // namespace engine
