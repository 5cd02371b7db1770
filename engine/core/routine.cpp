/*
 * Runs coroutines and delayed calls for components out of one scheduler shared by the whole
 * process. StartRoutine adds an entry and steps it to its first wait; BeginWait stores that wait
 * in the promise, and ResumeRoutines steps the entry again once WaitOver agrees. Invoke and
 * InvokeRepeating queue calls that RunTimedCalls fires against the scaled clock. Ending either
 * kind during a pass just marks its entry, so the indices in use stay put, and CompactRoutines
 * erases marked entries between passes.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// Waits compare against clocks summed from frame times; the tolerance absorbs their rounding so
// that a 1 s wait at 60 fps ends after exactly 60 frames.
constexpr double kWaitTolerance = 1e-6;

struct RoutineEntry {
  std::uint64_t id = 0;
  Component* owner = nullptr;  // cleared when the owner dies
  Routine::Handle handle;      // null once ended
  bool running = false;
  // A coroutine may be destroyed only while suspended, so a stop that arrives while it runs is
  // noted here and Step carries it out after resume returns.
  bool stopRequested = false;
};

struct TimedCall {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::function<void()> fn;
  double due = 0;
  double interval = 0;
  bool repeating = false;
  std::int64_t frame = 0;  // frame in which it was scheduled or last ran
  bool ended = false;
};

struct Scheduler {
  std::vector<RoutineEntry> routines;
  std::vector<TimedCall> calls;
  // Starts at 1 because a RoutineHandle with id 0 means none; routines and timed calls draw from
  // the same counter.
  std::uint64_t nextId = 1;
  std::size_t endedRoutines = 0;
};

Scheduler& Sched() {
  static Scheduler s;
  return s;
}

RoutineEntry* FindRoutine(std::uint64_t id) {
  for (auto& e : Sched().routines)
    if (e.id == id) return &e;
  return nullptr;
}

// The handle is cleared before destroy, so a local's destructor that stops routines again finds
// this entry already ended and cannot destroy it twice. Nothing touches e after destroy, because
// such a destructor may also start a routine and make the vector move its entries.
void EndRoutine(RoutineEntry& e) {
  if (!e.handle) return;
  Routine::Handle h = e.handle;
  e.handle = {};
  ++Sched().endedRoutines;
  if (e.owner != nullptr) --ComponentAccess::ownedRoutines(*e.owner);
  h.destroy();  // runs the destructors of the routine's locals
}

// Resumes (or, for a fresh routine, starts) one entry by index and tidies up after it suspends.
void Step(std::size_t index) {
  Routine::Handle h = Sched().routines[index].handle;
  Sched().routines[index].running = true;
  h.resume();
  // The vector may have grown while the routine ran.
  RoutineEntry& e = Sched().routines[index];
  e.running = false;
  if (h.done()) {
    if (h.promise().error) detail::LogFailure("a routine", detail::Describe(e.owner), h.promise().error);
    EndRoutine(e);
  } else if (e.stopRequested || e.owner == nullptr) {
    EndRoutine(e);
  }
}

// The frame test comes first, so a 0 s wait begun in frame 10 is refused in frame 10 and is over
// in frame 11.
bool WaitOver(const Routine::promise_type& p, std::int64_t frame) {
  if (frame <= p.waitFrame) return false;
  const auto& t = detail::TimeData();
  switch (p.wait) {
    case detail::WaitKind::None:
    case detail::WaitKind::NextFrame:
      return true;
    case detail::WaitKind::ScaledSeconds:
      return t.time + kWaitTolerance >= p.resumeAt;
    case detail::WaitKind::UnscaledSeconds:
      return t.unscaledTime + kWaitTolerance >= p.resumeAt;
    case detail::WaitKind::Until:
      return true;  // checked by the caller, under a guard
  }
  return true;
}

}  // namespace

namespace detail {

void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds) {
  const auto& t = TimeData();
  // A negative or NaN wait is a wait of 0 s (resumes on the next frame), as for timed calls; a NaN
  // would otherwise never compare as due and hold the routine for ever.
  if (!(seconds > 0)) seconds = 0;
  p.wait = kind;
  p.waitFrame = t.frameCount;
  if (kind == WaitKind::ScaledSeconds) p.resumeAt = t.time + seconds;
  if (kind == WaitKind::UnscaledSeconds) p.resumeAt = t.unscaledTime + seconds;
}

void ResumeRoutines() {
  std::int64_t frame = TimeData().frameCount;
  // Routines started during this pass sit behind `count` and wait for the next frame anyway.
  std::size_t count = Sched().routines.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = Sched().routines[i];
    if (!e.handle || e.running) continue;
    auto& p = e.handle.promise();
    if (!WaitOver(p, frame)) continue;
    if (p.wait == WaitKind::Until) {
      bool ready = false;
      // Copied first because the predicate may start routines, which can move the entries and
      // leave e dangling.
      Component* owner = e.owner;
      Routine::Handle h = e.handle;
      try {
        ready = !p.until || p.until();
      } catch (...) {
        LogFailure("a routine's wait condition", Describe(owner), std::current_exception());
        RoutineEntry* again = FindRoutine(Sched().routines[i].id);
        if (again && again->handle == h) EndRoutine(*again);
        continue;
      }
      if (!ready) continue;
      if (!Sched().routines[i].handle) continue;
    }
    Step(i);
  }
}

void StopRoutinesOf(Component& c) {
  if (ComponentAccess::ownedRoutines(c) == 0) return;
  for (auto& e : Sched().routines) {
    if (e.owner != &c || !e.handle) continue;
    if (e.running) {
      e.stopRequested = true;  // ended as soon as it suspends
      // A dying owner must not be reached later, so the entry is detached and the count is given
      // back here; EndRoutine skips the count when owner is null.
      if (!c.IsAlive()) {
        --ComponentAccess::ownedRoutines(c);
        e.owner = nullptr;
      }
    } else {
      EndRoutine(e);
    }
  }
}

void CompactRoutines() {
  auto& s = Sched();
  if (s.endedRoutines > 0) {
    // Step finds its entry again by index after resume, so no routine entry is erased while one is
    // running; endedRoutines stays above 0 and a later call does the work.
    bool anyRunning = std::any_of(s.routines.begin(), s.routines.end(), [](const RoutineEntry& e) { return e.running; });
    if (!anyRunning) {
      s.routines.erase(std::remove_if(s.routines.begin(), s.routines.end(), [](const RoutineEntry& e) { return !e.handle; }),
                       s.routines.end());
      s.endedRoutines = 0;
    }
  }
  s.calls.erase(std::remove_if(s.calls.begin(), s.calls.end(), [](const TimedCall& c) { return c.ended; }), s.calls.end());
}

void RunTimedCalls() {
  const auto& t = TimeData();
  std::size_t count = Sched().calls.size();
  for (std::size_t i = 0; i < count; ++i) {
    TimedCall& call = Sched().calls[i];
    if (call.ended || call.frame >= t.frameCount || t.time + kWaitTolerance < call.due) continue;
    // Run from a local, because the callback may queue more calls and move the vector's entries.
    std::function<void()> fn = call.repeating ? call.fn : std::move(call.fn);
    Component* owner = call.owner;
    if (call.repeating) {
      call.frame = t.frameCount;
      // Stepping from the due time instead of the clock avoids drift: due 1.0 with interval 0.5,
      // run at 1.02, is next due at 1.5. After a long frame the missed runs follow at one per
      // frame. An interval of 0 makes the call due again in the next frame.
      call.due = call.interval > 0 ? call.due + call.interval : t.time;
    } else {
      call.ended = true;
    }
    Guarded("a timed call", owner, fn);
  }
}

// Marks instead of erasing, since a callback may cancel while RunTimedCalls is walking the list by
// index.
void CancelTimedCallsOf(Component& c) {
  for (auto& call : Sched().calls)
    if (call.owner == &c) call.ended = true;
}

void ClearRoutinesAndTimedCalls() {
  auto& s = Sched();
  for (auto& e : s.routines)
    if (!e.running) EndRoutine(e);
  s.routines.erase(std::remove_if(s.routines.begin(), s.routines.end(), [](const RoutineEntry& e) { return !e.handle; }),
                   s.routines.end());
  s.endedRoutines = 0;
  s.calls.clear();
}

}  // namespace detail

// ---- Component's routine and timed-call operations ----------------------------------------------

RoutineHandle Component::StartRoutine(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!isActiveAndEnabled() || destroying_) {
    Log::Warningf("CORE: routine not started on {}: the component is not active and enabled.", detail::Describe(this));
    h.destroy();
    return {};
  }
  auto& s = Sched();
  RoutineEntry e;
  e.id = s.nextId++;
  e.owner = this;
  e.handle = h;
  std::uint64_t id = e.id;
  s.routines.push_back(e);
  ++ownedRoutines_;
  Step(s.routines.size() - 1);
  return RoutineHandle{id};
}

void Component::StopRoutine(RoutineHandle handle) {
  RoutineEntry* e = FindRoutine(handle.id);
  if (e == nullptr || e->owner != this || !e->handle) return;
  if (e->running) {
    e->stopRequested = true;
  } else {
    EndRoutine(*e);
  }
}

void Component::StopAllRoutines() { detail::StopRoutinesOf(*this); }

// A routine that was told to stop but has not yet suspended is left out here, though
// ownedRoutines_ still counts it.
int Component::routineCount() const {
  int n = 0;
  for (const auto& e : Sched().routines)
    if (e.owner == this && e.handle && !e.stopRequested) ++n;
  return n;
}

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  const auto& t = detail::TimeData();
  TimedCall call;
  call.id = Sched().nextId++;
  call.owner = this;
  call.fn = std::move(fn);
  // With 0.0f as its first argument, std::max returns 0 for a negative or NaN delay. Since frame
  // is set to the current one, even a delay of 0 waits for a later frame.
  call.due = t.time + std::max(0.0f, delaySeconds);
  call.frame = t.frameCount;
  Sched().calls.push_back(std::move(call));
}

void Component::InvokeRepeating(std::function<void()> fn, float firstSeconds, float intervalSeconds) {
  const auto& t = detail::TimeData();
  TimedCall call;
  call.id = Sched().nextId++;
  call.owner = this;
  call.fn = std::move(fn);
  call.due = t.time + std::max(0.0f, firstSeconds);
  call.interval = std::max(0.0f, intervalSeconds);
  call.repeating = true;
  call.frame = t.frameCount;
  Sched().calls.push_back(std::move(call));
}

void Component::CancelInvoke() { detail::CancelTimedCallsOf(*this); }

bool Component::IsInvoking() const {
  for (const auto& call : Sched().calls)
    if (call.owner == this && !call.ended) return true;
  return false;
}

}  // namespace engine
