/*
 * Takes components through their lifecycle: activation runs Awake once, then OnEnable, then queues
 * Start, which RunStarts calls later. While an activation batch is open, recorded components wait
 * until the outermost batch flushes. The update list and its components point at each other
 * through a slot index, so removal needs no search. State flags change before the matching game
 * callback runs, because that callback may enable, disable or destroy components itself.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// Holds Refs, not raw pointers, so a component destroyed before its Start reads as null in
// RunStarts.
std::vector<Ref<Component>>& StartQueue() {
  static std::vector<Ref<Component>> queue;
  return queue;
}
// The innermost open batch, or null; outer_ links it to the batches around it.
detail::ActivationBatch*& CurrentBatch() {
  static detail::ActivationBatch* batch = nullptr;
  return batch;
}
}  // namespace

// ---- Component -------------------------------------------------------------------------------

Component::Component() = default;

Component::~Component() {
  MarkDead();  // routines still on the call stack must not report to a dying owner
  detail::UnindexComponent(*this);
  // The slot stays -1 for components that never joined the update list, such as transforms.
  if (updateSlot_ >= 0) detail::Updatables().Remove(*this);
  detail::StopRoutinesOf(*this);
  detail::CancelTimedCallsOf(*this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::SetName(std::string name) {
  if (gameObject_) gameObject_->SetName(std::move(name));
}

const std::string& Component::tag() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Unattached or dying components only store the flag; no callback runs.
  if (!gameObject_ || destroying_) return;
  if (value) {
    if (gameObject_->activeInHierarchy() && !gameObject_->scene()->isDormant() && !detail::ActivationBatch::Collecting())
      ComponentAccess::Activate(*this);
  } else {
    // Needs no checks here: Deactivate returns at once unless OnEnable ran before.
    ComponentAccess::Deactivate(*this);
  }
}

std::string Component::TypeName() const {
  if (const ClassInfo* info = Registry::ClassOf(*this)) return info->name;
  int status = 0;
  const char* raw = typeid(*this).name();
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(raw);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void ComponentAccess::Activate(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    // Set before the call so that a nested activation cannot run Awake twice.
    c.awoken_ = true;
    // Updates run in Awake order, which for a loaded scene is the file's order.
    if (c.updateSlot_ < 0 && (c.calls_ & Component::kFrameCalls) != 0 && dynamic_cast<Transform*>(&c) == nullptr) detail::Updatables().Add(c);
    detail::Guarded("Awake", &c, [&] { c.Awake(); });
    // Awake may have deactivated or destroyed the object, or disabled the component.
    if (c.destroying_ || !c.gameObject_->activeInHierarchy()) return;
  }
  // An Awake that switches the component off and on again has already run OnEnable through
  // SetEnabled; live_ then prevents a second one.
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    detail::Guarded("OnEnable", &c, [&] { c.OnEnable(); });
    // OnEnable may have disabled the component; Start then waits for a later enable.
    if (!c.started_ && c.live_) QueueStart(c);
  }
}

void ComponentAccess::Deactivate(Component& c) {
  if (!c.live_) return;
  // Cleared first, so disabling again from inside OnDisable returns early. Timed calls are not
  // cancelled here, only routines.
  c.live_ = false;
  detail::StopRoutinesOf(c);
  detail::Guarded("OnDisable", &c, [&] { c.OnDisable(); });
}

void ComponentAccess::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  if (dynamic_cast<Transform*>(&c) != nullptr) {
    c.started_ = true;  // transforms have no Start of their own
    return;
  }
  c.startQueued_ = true;
  StartQueue().emplace_back(&c);
}

void ComponentAccess::RunStarts() {
  auto& queue = StartQueue();
  // Components created inside a Start are queued behind and started in the same pass.
  while (!queue.empty()) {
    // Start may queue more components, which could reallocate the vector being walked; swapping it
    // out leaves the queue free to grow for the next round.
    std::vector<Ref<Component>> batch;
    batch.swap(queue);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (c == nullptr) continue;
      // Cleared even when Start is skipped below, or the component could never be queued again.
      c->startQueued_ = false;
      if (c->started_ || !c->live_ || c->destroying_) continue;  // re-queued on its next OnEnable
      c->started_ = true;
      detail::Guarded("Start", c, [&] { c->Start(); });
    }
  }
}

namespace detail {

void ClearStartQueue() { StartQueue().clear(); }

// ---- Update list -----------------------------------------------------------------------------

UpdateList& Updatables() {
  static UpdateList list;
  return list;
}

void UpdateList::Add(Component& c) {
  ComponentAccess::slot(c) = static_cast<std::int32_t>(items.size());
  items.push_back(&c);
}

// Leaves a null instead of erasing, so the slots of all other components stay correct.
void UpdateList::Remove(Component& c) {
  std::int32_t& slot = ComponentAccess::slot(c);
  if (slot >= 0 && static_cast<std::size_t>(slot) < items.size() && items[slot] == &c) {
    items[slot] = nullptr;
    ++holes;
  }
  slot = -1;
}

// Closes the holes in order and renumbers: [A, null, B] becomes [A, B], and B's slot goes from 2
// to 1. Indices held from before the call are no longer valid.
void UpdateList::Compact() {
  if (holes == 0) return;
  std::size_t out = 0;
  for (Component* c : items) {
    if (c == nullptr) continue;
    ComponentAccess::slot(*c) = static_cast<std::int32_t>(out);
    items[out++] = c;
  }
  items.resize(out);
  holes = 0;
}

// ---- Activation batches ----------------------------------------------------------------------

ActivationBatch::ActivationBatch() : outer_(CurrentBatch()) { CurrentBatch() = this; }

ActivationBatch::~ActivationBatch() {
  if (!done_) Flush();
}

bool ActivationBatch::Collecting() { return CurrentBatch() != nullptr; }

// Stores the component in the outermost batch, since only that one activates anything; does
// nothing when no batch is open.
void ActivationBatch::Record(Component& c) {
  ActivationBatch* b = CurrentBatch();
  while (b != nullptr && b->outer_ != nullptr) b = b->outer_;
  if (b != nullptr) b->pending_.emplace_back(&c);
}

void ActivationBatch::Flush(const std::vector<GameObject*>& trees) {
  if (done_) return;
  done_ = true;
  // Closed before activating, so Awake code that enables components or opens a batch does not find
  // this one still collecting.
  if (CurrentBatch() == this) CurrentBatch() = outer_;
  if (outer_ != nullptr) return;  // the outermost batch activates everything
  std::vector<Ref<Component>> pending;
  pending.swap(pending_);
  auto activate = [](Component* c) {
    // An earlier Awake in this flush may already have activated or destroyed this component.
    if (c == nullptr || ComponentAccess::awoken(*c) || ComponentAccess::destroying(*c)) return;
    GameObject* o = c->gameObject();
    if (o->scene()->isDormant() || o->isDestroyPending() || !o->activeInHierarchy()) return;
    ComponentAccess::Activate(*c);
  };
  // Tree order first, as the content file lists the objects; only components of this batch.
  std::vector<Ref<GameObject>> roots(trees.begin(), trees.end());
  // The roots are held as Refs because an Awake in one tree may destroy another.
  if (!roots.empty()) {
    std::unordered_set<const Component*> mine;
    for (auto& ref : pending) mine.insert(ref.get());
    for (auto& root : roots) {
      if (!root) continue;
      // Gathered before any activation, since Awake may add components or children while the tree
      // is being walked.
      std::vector<Ref<Component>> order;
      root->VisitTree(false, [&](GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i)
          if (mine.count(o.GetComponentAt(i)) != 0) order.emplace_back(o.GetComponentAt(i));
        return true;
      });
      for (auto& ref : order) activate(ref.get());
    }
  }
  // Picks up components outside the given trees; those activated above are skipped as already
  // awoken.
  for (auto& ref : pending) activate(ref.get());
}

void ActivationBatch::Discard() {
  pending_.clear();
  done_ = true;
  if (CurrentBatch() == this) CurrentBatch() = outer_;
}

// ---- Failure reporting -----------------------------------------------------------------------

std::string Describe(const Component* c) {
  // Also covers a component inside its own destructor, which has called MarkDead.
  if (c == nullptr || !c->IsAlive()) return "a destroyed component";
  return c->TypeName() + " on \"" + c->name() + "\"";
}

// Rethrows to reach the message; a null pointer or a type not derived from std::exception logs
// "unknown exception".
void LogFailure(std::string_view what, std::string_view where, std::exception_ptr error) {
  std::string message = "unknown exception";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  Log::Errorf("CORE: {} failed in {}: {}", what, where, message);
}

}  // namespace detail
}  // namespace engine
