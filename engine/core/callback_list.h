#pragma once
// The engine's one list of callbacks: the frame loop's hooks, the scene manager's listeners, the
// overlay drawers and the code listeners of screen events all keep their callbacks in a
// CallbackList, so that they share one rule for changes during a pass and one failure report:
//
//   - Callbacks run in the order they were added.
//   - A callback added during a pass first runs in the next pass.
//   - A callback removed during a pass (by itself or another) does not run again, not even later
//     in the same pass.
//   - A callback that throws is caught and logged at error level as
//     "CORE: <what> failed in <where>: <message>" (the list names `what`, the caller or the owner
//     names `where`), and the pass goes on with the next callback.
//   - A callback added with an owner component runs only while that owner is active and enabled,
//     and leaves the list once the owner is destroyed.
//   - Callbacks added with CallbackLifetime::Process (the engine modules' own) survive Clear, and
//     with it Engine::Reset.
//
// Ids are unique across every list of the process, so one Remove can serve several lists.

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

/// Whether a callback is dropped by Clear (and Engine::Reset) or kept for the whole process.
enum class CallbackLifetime { UntilReset, Process };

namespace callback_list_detail {
/// The next id of any callback list (1, 2, ...).
int NextId();
/// Logs a caught failure: "CORE: <what> failed in <where>: <message>".
void Report(std::string_view what, std::string_view where, std::exception_ptr error);
/// "Overlay on \"Fps\"" for an owner component.
std::string DescribeOwner(const Component& owner);
}  // namespace callback_list_detail

template <class... Args>
/// An ordered list of callbacks taking Args, run in passes under the rules above (order added; added
/// during a pass: next pass; removed during a pass: not run again; a throw is logged and the pass goes
/// on). Not thread-safe: add, remove and run on one thread (the engine's lists: the main thread).
class CallbackList {
 public:
  /// One callback of the list.
  using Callback = std::function<void(Args...)>;

  /// `what` names a callback of this list in failure reports ("an engine hook").
  explicit CallbackList(std::string what) : what_(std::move(what)) {}
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  /// Adds a callback at the end; returns its id (> 0).
  int Add(Callback fn, CallbackLifetime lifetime = CallbackLifetime::UntilReset) {
    return Push(std::move(fn), lifetime, nullptr);
  }
  /// Adds a callback that runs only while `owner` is active and enabled and leaves the list when
  /// the owner is destroyed. Failures name the owner.
  int Add(const Component& owner, Callback fn) { return Push(std::move(fn), CallbackLifetime::UntilReset, &owner); }

  /// Removes a callback by id; false when this list does not hold it.
  bool Remove(int id) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.id != id || e.removed) continue;
      e.removed = true;
      Compact();
      return true;
    }
    return false;
  }
  /// Removes every callback added with CallbackLifetime::UntilReset.
  void Clear() {
    for (Entry& e : entries_)
      if (e.lifetime == CallbackLifetime::UntilReset) e.removed = true;
    Compact();
  }

  /// True while the list holds the callback with this id.
  bool Contains(int id) const {
    for (const Entry& e : entries_)
      if (e.id == id && !e.removed) return true;
    return false;
  }
  /// Number of callbacks held (owned ones whose owner is gone included until the next pass).
  int size() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.removed ? 0 : 1;
    return n;
  }
  /// True when it holds no callback.
  bool empty() const { return size() == 0; }

  /// One pass over the callbacks with these arguments; `where` goes into failure reports of
  /// callbacks that have no owner.
  void Run(std::string_view where, Args... args) { RunWhile(nullptr, where, args...); }

  /// As Run, but stops before the next callback once `keepGoing` (when given) returns false.
  void RunWhile(const std::function<bool()>& keepGoing, std::string_view where, Args... args) {
    const std::size_t count = entries_.size();  // callbacks added during the pass wait
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
      if (keepGoing && !keepGoing()) break;
      Entry& e = entries_[i];  // a deque keeps the reference valid while callbacks are added
      if (e.removed) continue;
      const Component* owner = nullptr;
      if (e.owned) {
        owner = e.owner.get();
        if (owner == nullptr) {
          e.removed = true;
          continue;
        }
        if (!owner->isActiveAndEnabled()) continue;
      }
      try {
        e.fn(args...);
      } catch (...) {
        callback_list_detail::Report(what_, owner ? callback_list_detail::DescribeOwner(*owner) : std::string(where),
                                     std::current_exception());
      }
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id = 0;
    CallbackLifetime lifetime = CallbackLifetime::UntilReset;
    bool owned = false;
    bool removed = false;
    Ref<Component> owner;
    Callback fn;
  };

  int Push(Callback fn, CallbackLifetime lifetime, const Component* owner) {
    Entry e;
    e.id = callback_list_detail::NextId();
    e.lifetime = lifetime;
    e.fn = std::move(fn);
    if (owner != nullptr) {
      e.owned = true;
      e.owner = Ref<Component>(const_cast<Component*>(owner));
    }
    entries_.push_back(std::move(e));
    return entries_.back().id;
  }
  // Drops removed entries, never while a pass runs (it holds references into the list).
  void Compact() {
    if (depth_ > 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) it = it->removed ? entries_.erase(it) : it + 1;
  }

  std::string what_;
  std::deque<Entry> entries_;
  int depth_ = 0;
};

}  // namespace engine
