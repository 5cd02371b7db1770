/*
 * Keeps the frame clock and the application settings as process-wide state behind static
 * accessors. Time reads and writes the TimeState from detail::TimeData, which other engine code
 * can reach too, while the Application settings stay in a struct private to this code.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/detail/runtime.h"
#include "engine/core/engine.h"

namespace engine {

namespace detail {
// The static is built on the first call, so use during another file's static initialisation still
// finds a constructed clock.
TimeState& TimeData() {
  static TimeState state;
  return state;
}
}  // namespace detail

namespace {
struct AppState {
  int targetFrameRate = 60;
  bool quit = false;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

float Time::deltaTime() { return detail::TimeData().deltaTime; }
float Time::unscaledDeltaTime() { return detail::TimeData().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return detail::TimeData().fixedDeltaTime; }
// The lower limit keeps the step above zero, so 0 or a negative value becomes 0.0001.
void Time::SetFixedDeltaTime(float seconds) { detail::TimeData().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::timeScale() { return detail::TimeData().timeScale; }
void Time::SetTimeScale(float scale) { detail::TimeData().timeScale = std::max(0.0f, scale); }
// Float precision shrinks as the clock grows: at 131072 seconds neighbouring values are 1/64 s
// apart. Use timeAsDouble for long runs.
float Time::time() { return static_cast<float>(detail::TimeData().time); }
double Time::timeAsDouble() { return detail::TimeData().time; }
float Time::unscaledTime() { return static_cast<float>(detail::TimeData().unscaledTime); }
double Time::unscaledTimeAsDouble() { return detail::TimeData().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(detail::TimeData().fixedTime); }
std::int64_t Time::frameCount() { return detail::TimeData().frameCount; }
float Time::maximumDeltaTime() { return detail::TimeData().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { detail::TimeData().maximumDeltaTime = std::max(0.001f, seconds); }
bool Time::inFixedTimeStep() { return detail::TimeData().inFixedStep; }
void Time::Reset() { detail::TimeData() = detail::TimeState{}; }

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
void Application::Quit() { App().quit = true; }
// The request stays set until ClearQuitRequest; Time::Reset does not touch it.
bool Application::isQuitRequested() { return App().quit; }
void Application::ClearQuitRequest() { App().quit = false; }
bool Application::OpenURL(const std::string& url) {
  IPlatform* p = Engine::platform();
  return p != nullptr && p->OpenURL(url);
}

}  // namespace engine
