#pragma once
// Runs a callback after some seconds of game time or after one frame.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

/// The owner of the timed routines it starts: deactivating or destroying its object ends them and
/// their callbacks never run; a routine stopped through its handle never calls back either.
/// Callbacks run on the main thread in frame step 5.
class WaitSystem : public engine::Component {
 public:
  /// A bound method: the object it belongs to (empty for a plain function) and the call.
  struct CallBack {
    engine::Ref<engine::Object> target;  ///< the callback's object; the call is skipped without one
    std::function<void()> method;        ///< the call itself
  };

  /// Starts a routine that waits `seconds` of scaled time (never calling back within this call,
  /// even for 0 s), then calls ValidateAndInvokeCallBack. Returns the handle to stop it early.
  engine::RoutineHandle WaitRoutine(float seconds, CallBack callBack);
  /// The same, waiting one frame.
  engine::RoutineHandle WaitFrameRoutine(CallBack callBack);
  /// Calls back unless the callback has no (live) target or no method. A call that throws is
  /// logged at error level ("WAIT: ...") and this returns normally.
  static void ValidateAndInvokeCallBack(const CallBack& callBack);

 private:
  engine::Routine Wait(float seconds, CallBack callBack);
  engine::Routine WaitFrame(CallBack callBack);
};
