#pragma once
// Engine-core internals shared by the core's own .cpp files. Not for other modules or game code.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace detail {
/// The find lists (find_index.cpp): a component joins the list of its exact type when it is given
/// its object and leaves it when it dies; an object joins the list of its tag.
void IndexComponent(Component& c);
void UnindexComponent(Component& c);
void IndexTag(GameObject& o, const std::string& oldTag, const std::string& newTag);
/// An object moved in the hierarchy or a scene was loaded or unloaded: the lists' scene order is
/// sorted again when next asked for.
void NoteHierarchyChanged();
}  // namespace detail

// Friends of the public classes: the only code that touches their private state.
struct ComponentAccess {
  static void SetOwner(Component& c, GameObject* o) {
    c.gameObject_ = o;
    detail::IndexComponent(c);
  }
  static std::int32_t& findKind(Component& c) { return c.findKind_; }
  static std::int32_t& findSlot(Component& c) { return c.findSlot_; }
  static bool awoken(const Component& c) { return c.awoken_; }
  static bool live(const Component& c) { return c.live_; }
  static bool started(const Component& c) { return c.started_; }
  static bool destroying(const Component& c) { return c.destroying_; }
  static void SetDestroying(Component& c) { c.destroying_ = true; }
  static void SetEnabledRaw(Component& c, bool v) { c.enabled_ = v; }
  static std::int32_t& slot(Component& c) { return c.updateSlot_; }
  static std::int32_t& ownedRoutines(Component& c) { return c.ownedRoutines_; }
  /// Awake (once) and, when enabled, OnEnable and a place in the start queue.
  static void Activate(Component& c);
  /// OnDisable when live; its routines end first.
  static void Deactivate(Component& c);
  /// Start for the queued components (frame step 2).
  static void RunStarts();
  static void QueueStart(Component& c);
};

struct GameObjectAccess {
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) { return o.components_; }
  static std::vector<std::unique_ptr<GameObject>>& children(GameObject& o) { return o.children_; }
  static void SetScene(GameObject& o, Scene* s);  // this subtree
  static void SetParentRaw(GameObject& o, GameObject* p) { o.parent_ = p; }
  static void SetActiveRaw(GameObject& o, bool v) { o.activeSelf_ = v; }
  static void SetDestroyPending(GameObject& o) { o.destroyPending_ = true; }
  static GameObject* New(std::string name) { return new GameObject(std::move(name)); }
  /// Removes o from its owner (parent's children or scene roots) and returns ownership.
  static std::unique_ptr<GameObject> Detach(GameObject& o);
  /// Detach for many objects at once, in one pass over each owner's list (a scene of many roots
  /// would otherwise cost a search per object); returned in the order given, null where an
  /// object had no owner.
  static std::vector<std::unique_ptr<GameObject>> DetachAll(const std::vector<GameObject*>& objects);
  /// Inserts as last child of parent, or last root of scene when parent is null.
  static void Attach(std::unique_ptr<GameObject> o, GameObject* parent, Scene* scene, int index = -1);
  /// Awake/OnEnable for every component of the active part of this subtree.
  static void ActivateTree(GameObject& o);
  /// OnDisable for every live component of this subtree.
  static void DeactivateTree(GameObject& o);
};

struct TransformAccess {
  static void Changed(Transform& t) { t.Changed(); }
  static void SetLocalRaw(Transform& t, Vector3 p, Quaternion r, Vector3 s) {
    t.localPosition_ = p;
    t.localRotation_ = r;
    t.localScale_ = s;
    t.Changed();
  }
};

struct SceneAccess {
  static std::vector<std::unique_ptr<GameObject>>& roots(Scene& s) { return s.roots_; }
  static void SetLoaded(Scene& s, bool v) {
    s.loaded_ = v;
    detail::NoteHierarchyChanged();
  }
  static void SetDormant(Scene& s, bool v) { s.dormant_ = v; }
};

namespace detail {

/// The clock the frame loop writes and Time reads.
struct TimeState {
  double time = 0, unscaledTime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, frameDeltaTime = 0;
  float fixedDeltaTime = 0.02f, timeScale = 1.0f, maximumDeltaTime = 1.0f / 3.0f;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};
TimeState& TimeData();

/// Every component that takes part in the frame's update passes, in creation order (slots of
/// destroyed components are null until the end-of-frame compaction).
struct UpdateList {
  std::vector<Component*> items;
  std::size_t holes = 0;
  void Add(Component& c);
  void Remove(Component& c);
  void Compact();
};
UpdateList& Updatables();

/// Collects the components created while it is alive so that their Awake/OnEnable run together,
/// in creation order, when it is flushed (scene loading, Instantiate). Nested batches fold into the
/// outermost one.
class ActivationBatch {
 public:
  ActivationBatch();
  ~ActivationBatch();
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;
  /// Activates the collected components that are active in hierarchy (outermost batch only):
  /// first those under `trees` in tree order (roots in order, depth first, each object's
  /// components in order), then the rest in creation order.
  void Flush(const std::vector<GameObject*>& trees = {});
  /// Forgets the collected components (their objects are being thrown away).
  void Discard();
  /// True while a batch collects.
  static bool Collecting();
  /// Records a component created during the batch.
  static void Record(Component& c);

 private:
  ActivationBatch* outer_ = nullptr;
  bool done_ = false;
  std::vector<Ref<Component>> pending_;
};

/// Forgets every component waiting for its Start (Engine::Reset).
void ClearStartQueue();

/// Destroys these objects (with their subtrees) now: routines stop, then OnDisable for all, then
/// OnDestroy for all, then they are deleted.
void DestroyObjectsNow(const std::vector<GameObject*>& objects);
/// Destroys one component now (not a transform).
void DestroyComponentNow(Component& c);
/// Frame step 8: runs the destroys that are due.
void ProcessPendingDestroys();
void ClearPendingDestroys();

/// Routines and timed calls (routine.cpp).
void ResumeRoutines();
void RunTimedCalls();
void StopRoutinesOf(Component& c);
void CancelTimedCallsOf(Component& c);
void ClearRoutinesAndTimedCalls();
/// Removes ended routine and timed-call entries (end of frame).
void CompactRoutines();

/// "CanonManager on \"Canon (1)\"" for log lines.
std::string Describe(const Component* c);
/// Logs a caught failure at error level: "CORE: <what> failed in <where>: <message>".
void LogFailure(std::string_view what, std::string_view where, std::exception_ptr error);
/// Runs fn, catching and logging any failure.
template <class Fn>
void Guarded(std::string_view what, const Component* c, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    LogFailure(what, Describe(c), std::current_exception());
  }
}

}  // namespace detail
}  // namespace engine
