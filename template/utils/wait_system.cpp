/*
 * Starts coroutines that suspend once, for a time or a frame, and then pass their callback to a
 * shared check that invokes it.
 */
#include "template/utils/wait_system.h"

#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

engine::RoutineHandle WaitSystem::WaitRoutine(float seconds, CallBack callBack) {
  return StartRoutine(Wait(seconds, std::move(callBack)));
}

engine::RoutineHandle WaitSystem::WaitFrameRoutine(CallBack callBack) {
  return StartRoutine(WaitFrame(std::move(callBack)));
}

// The callback is taken by value so that the coroutine frame owns it; a reference could dangle
// once WaitRoutine has returned.
engine::Routine WaitSystem::Wait(float seconds, CallBack callBack) {
  co_await engine::WaitForSeconds(seconds);
  ValidateAndInvokeCallBack(callBack);
}

engine::Routine WaitSystem::WaitFrame(CallBack callBack) {
  co_await engine::NextFrame();
  ValidateAndInvokeCallBack(callBack);
}

void WaitSystem::ValidateAndInvokeCallBack(const CallBack& callBack) {
  // A plain function has no object to outlive; a bound method whose object is gone must not run.
  if (!callBack.target || !callBack.method) return;
  // Exceptions end here as a log line, so a failing callback does not throw into the coroutine
  // that called it.
  try {
    callBack.method();
  } catch (const std::exception& e) {
    engine::Log::Errorf("WAIT: callback on \"{}\" failed: {}", callBack.target->name(), e.what());
  } catch (...) {
    engine::Log::Errorf("WAIT: callback on \"{}\" failed with an unknown exception", callBack.target->name());
  }
}

ENGINE_REGISTER(WaitSystem, engine::Component);
