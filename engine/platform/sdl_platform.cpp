#include "engine/platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/driver_startup.h"
#include "engine/render/render_device.h"
#include "engine/ui/frame_drawer.h"

namespace engine {

namespace {

std::optional<KeyCode> MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
  }
}

int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

bool g_instance = false;

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<SdlPlatform> {
    if (error) *error = "PLATFORM: " + what + ": " + SDL_GetError();
    return nullptr;
  };
  if (g_instance) {
    if (error) *error = "PLATFORM: a window platform already exists";
    return nullptr;
  }
  // Touch is handled as touch; no synthetic mouse events from fingers or fingers from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL starts the graphics driver in SDL_Init (some video drivers) and in the window and context
  // calls below.
  DriverStartupScope driverStartup;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
  // Without a display SDL falls back to its invisible drivers; a player would see nothing, so that
  // counts as no window unless SDL_VIDEODRIVER asked for it (tests and tools do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
      !(requested && *requested)) {
    if (error) *error = std::string("PLATFORM: cannot open a window: no display (SDL found only its \"") + driver +
                        "\" driver; set SDL_VIDEODRIVER to use it anyway)";
    SDL_Quit();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    auto r = fail("cannot open a window");
    SDL_Quit();
    return r;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    auto r = fail("cannot create an OpenGL 3.3 core context");
    SDL_DestroyWindow(window);
    SDL_Quit();
    return r;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(0);  // pacing is ours (targetFrameRate), not the display's
  std::string deviceError;
  if (!RenderDevice::Initialize(&deviceError)) {
    if (error) *error = deviceError;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->window_ = window;
  p->context_ = context;
  p->frameLimit_ = options.frameLimit;
  p->UpdateDrawableSize();
  FrameDrawer::Install();
  FrameDrawer::SetCaptureFrames(options.captureFrames);
  g_instance = true;
  Log::Infof("PLATFORM: window {}x{} (drawable {}x{}), OpenGL context ready", w, h, p->drawableW_, p->drawableH_);
  return p;
}

SdlPlatform::~SdlPlatform() {
  RenderDevice::Shutdown();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
  g_instance = false;
}

void SdlPlatform::UpdateDrawableSize() {
  auto* window = static_cast<SDL_Window*>(window_);
  SDL_GL_GetDrawableSize(window, &drawableW_, &drawableH_);
  SDL_GetWindowSize(window, &windowW_, &windowH_);
  InputFeed::SetScreenSize(drawableW_, drawableH_);
}

void SdlPlatform::CancelAll() {
  // Buttons are let go without a release, so a drag in progress fires nothing; keys are released.
  for (int b = 0; b < Input::kPointerButtons; ++b) InputFeed::PointerCancel(b);
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) InputFeed::KeyUp(static_cast<KeyCode>(k));
  touch_.Reset();
}

void SdlPlatform::PumpEvents() {
  InputFeed::BeginSample();
  // Window coordinates to drawable pixels (they differ on high-density displays), y flipped.
  const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
  const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
  auto toPixels = [&](int x, int y) {
    InputFeed::PointerMove(static_cast<float>(x) * sx, static_cast<float>(drawableH_) - static_cast<float>(y) * sy);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateDrawableSize();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          CancelAll();
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) toPixels(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = MapButton(e.button.button);
        if (b < 0) break;
        toPixels(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) InputFeed::PointerDown(b);
        else InputFeed::PointerUp(b);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const float x = e.tfinger.x * static_cast<float>(drawableW_);
        const float y = (1.0f - e.tfinger.y) * static_cast<float>(drawableH_);
        if (e.type == SDL_FINGERDOWN) touch_.Down(e.tfinger.fingerId, x, y);
        else if (e.type == SDL_FINGERMOTION) touch_.Move(e.tfinger.fingerId, x, y);
        else touch_.Up(e.tfinger.fingerId, x, y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (auto k = MapKey(e.key.keysym.sym)) {
          if (e.type == SDL_KEYDOWN) InputFeed::KeyDown(*k);
          else InputFeed::KeyUp(*k);
        }
        break;
      default:
        break;
    }
  }
  if (source_) source_->Apply(Time::frameCount());
  InputFeed::EndSample(lastFrameSeconds_);
  ++frames_;
}

namespace {

// Sleeps until the steady clock reads `deadline`: one absolute-deadline sleep on the clock the
// steady clock reads (CLOCK_MONOTONIC), resumed after signals. The kernel wakes the thread at the
// deadline (plus its timer slack, tens of microseconds), so there is no busy wait left to do and
// the waiting costs no CPU.
void SleepUntil(std::chrono::steady_clock::time_point deadline) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  if (since <= 0) return;
  timespec at{};
  at.tv_sec = static_cast<time_t>(since / 1000000000);
  at.tv_nsec = static_cast<long>(since % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace

double SdlPlatform::NextFrameTime(int targetFrameRate) {
  using Clock = std::chrono::steady_clock;
  if (!started_) {
    started_ = true;
    frameStart_ = Clock::now();
    deadline_ = frameStart_;
    return lastFrameSeconds_;
  }
  if (targetFrameRate > 0) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // Deadlines step by whole periods from the first frame, so a late wake-up shortens the next
    // wait instead of adding up; a frame more than one period late starts a new beat (no burst of
    // short frames to catch up).
    deadline_ += period;
    if (Clock::now() > deadline_ + period) deadline_ = Clock::now();
    SleepUntil(deadline_);
  }
  const auto now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - frameStart_).count();
  frameStart_ = now;
  lastFrameSeconds_ = static_cast<float>(seconds);
  return seconds;
}

void SdlPlatform::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

bool SdlPlatform::QuitRequested() const { return quit_ || (frameLimit_ > 0 && frames_ >= frameLimit_); }

bool SdlPlatform::ShowErrorBox(const std::string& title, const std::string& text) {
  // With the video subsystem started SDL draws the box itself; without it, it needs a helper
  // program that may not be installed.
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  if (!shown) Log::Warningf("PLATFORM: cannot show the message box ({})", SDL_GetError());
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

bool SdlPlatform::OpenURL(const std::string& url) {
  std::string reason;
  if (!IsSafeUrl(url, &reason)) {
    Log::Errorf("PLATFORM: refused to open \"{}\": {}", url, reason);
    return false;
  }
  return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace engine
