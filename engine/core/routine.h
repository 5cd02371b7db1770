#pragma once
// Resumable routines: C++20 coroutines owned by components.
//
//   Routine EnableScan(float time) {
//     co_await WaitForSeconds(time);   // resumes on the first frame whose scaled time is >= time later
//     _canScan = true;
//   }
//   detector->StartRoutine(detector->EnableScan(0.5f));
//
// A routine is created suspended and does nothing until a component starts it; StartRoutine runs it
// at once up to its first co_await. From then on the frame loop resumes it in step 5. It ends when
// its body returns, when StopAllRoutines/StopRoutine is called on its owner, or when the owner is
// disabled, deactivated or destroyed; an ended routine never runs again and its locals are
// destroyed at that moment (or, when it stops itself, as soon as it next suspends).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
enum class WaitKind : std::uint8_t { None, NextFrame, ScaledSeconds, UnscaledSeconds, Until };
}  // namespace detail

/// The return type of a routine body. Move-only; owns the coroutine until a component starts it (a
/// Routine that is never started is destroyed with its locals when this value goes away).
class Routine {
 public:
  struct promise_type {
    detail::WaitKind wait = detail::WaitKind::None;
    double resumeAt = 0.0;        ///< clock value at which a timed wait is over
    std::int64_t waitFrame = 0;   ///< frame in which the wait began; never resumes in that frame
    std::function<bool()> until;  ///< WaitUntil predicate
    std::exception_ptr error;

    Routine get_return_object() noexcept {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// True while this value still owns an unstarted coroutine.
  bool valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over (used by StartRoutine); this value becomes empty.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

/// Identifies one started routine, for Component::StopRoutine. Zero means none.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
/// Common awaiter: stores the wait in the promise and suspends.
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds);
}  // namespace detail

/// `co_await WaitForSeconds(t)`: resumes on the first frame whose scaled time is at least t seconds
/// after the wait began, and never in the frame the wait began (0 s and 0.01 s waits resume on the
/// next frame at 60 fps).
struct WaitForSeconds {
  explicit WaitForSeconds(float seconds_) : seconds(seconds_) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise(), detail::WaitKind::ScaledSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitForSecondsRealtime(t)`: as WaitForSeconds on unscaled time.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float seconds_) : seconds(seconds_) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise(), detail::WaitKind::UnscaledSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resumes in step 5 of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise(), detail::WaitKind::NextFrame, 0.0);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitUntil(pred)`: checks pred in step 5 of every later frame, resumes when it holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> pred_) : pred(std::move(pred_)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().until = std::move(pred);
    detail::BeginWait(h.promise(), detail::WaitKind::Until, 0.0);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
