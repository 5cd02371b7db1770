/*
 * Keeps the frame clock and the application settings in two separate process-wide objects, reached
 * through static accessors. The clock getters read the shared TimeState and compute nothing; code
 * that advances time writes it through detail::TimeData(). Setters take effect on the next read,
 * and no lock guards either object.
 */
#include "engine/core/time.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/assert.h"
#include "engine/core/detail/runtime.h"
#include "engine/core/engine.h"

namespace engine {

namespace detail {
// Built on first call, so static initializers in other source files can use the clock regardless
// of initialization order.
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
void Time::SetFixedDeltaTime(float seconds) {
  // The check is phrased as the accepted range because a comparison with NaN is false, so NaN
  // takes the fallback as well.
  if (!ENGINE_ASSERT(seconds >= 0.0001f, fmt::format("CORE: fixed time step {} s is below 0.0001 s; 0.0001 s is used instead.", seconds)))
    seconds = 0.0001f;
  detail::TimeData().fixedDeltaTime = seconds;
}
float Time::timeScale() { return detail::TimeData().timeScale; }
void Time::SetTimeScale(float scale) {
  if (!ENGINE_ASSERT(scale >= 0.0f, fmt::format("CORE: time scale {} is not 0 or more; 0 (paused) is used instead.", scale)))
    scale = 0.0f;
  detail::TimeData().timeScale = scale;
}
// Narrowing to float coarsens large values: from 131072 s (about 36 hours) neighbouring floats are
// 1/64 s apart.
float Time::time() { return static_cast<float>(detail::TimeData().time); }
double Time::timeAsDouble() { return detail::TimeData().time; }
float Time::unscaledTime() { return static_cast<float>(detail::TimeData().unscaledTime); }
double Time::unscaledTimeAsDouble() { return detail::TimeData().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(detail::TimeData().fixedTime); }
std::int64_t Time::frameCount() { return detail::TimeData().frameCount; }
float Time::maximumDeltaTime() { return detail::TimeData().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (!ENGINE_ASSERT(seconds >= 0.001f, fmt::format("CORE: maximum frame time {} s is below 0.001 s; 0.001 s is used instead.", seconds)))
    seconds = 0.001f;
  detail::TimeData().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() { return detail::TimeData().inFixedStep; }
// Replaces the whole state, so maximumDeltaTime and frameCount are reset too; the frame rate and
// quit request in App() stay.
void Time::Reset() { detail::TimeData() = detail::TimeState{}; }

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
void Application::Quit() { App().quit = true; }
bool Application::isQuitRequested() { return App().quit; }
void Application::ClearQuitRequest() { App().quit = false; }
bool Application::OpenURL(const std::string& url) {
  IPlatform* p = Engine::platform();
  return p != nullptr && p->OpenURL(url);
}

}  // namespace engine
