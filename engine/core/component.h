#pragma once
// The component base class.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;   // engine/physics
class Collision;  // engine/physics
class GameObject;
class Transform;

/// Base of every behaviour attached to a GameObject. Created only through
/// GameObject::AddComponent (or the registry's factory), owned by its game object.
///
/// Lifecycle, in this order for each component: Awake when its object is created or loaded active
/// in hierarchy (else on its first activation), then OnEnable; Start once, at the start of the next
/// frame (step 2) and before its first Update; then FixedUpdate, Update and LateUpdate every frame
/// while it is enabled and its object active in hierarchy; OnDisable when it is disabled or
/// deactivated; OnDisable (if enabled) and OnDestroy when it is destroyed. OnDestroy runs only for
/// components that received Awake. All calls run on the main thread.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  /// The game object this component is attached to; never null while the component is alive.
  GameObject* gameObject() const { return gameObject_; }
  /// The transform of the game object.
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;
  ///@{
  /// The game object's tag, and whether it equals `tag`.
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  ///@}

  ///@{
  /// The component's own switch (default true). A disabled component receives no updates;
  /// switching it runs OnEnable/OnDisable when the object is active in hierarchy.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  ///@}
  /// True when enabled and its game object is active in hierarchy (and Awake has run).
  bool isActiveAndEnabled() const { return live_; }

  ///@{
  /// Forwarders to the game object's component queries (GameObject::GetComponent and the rest,
  /// defined in game_object.h). The pointers are valid until the component is destroyed.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  ///@}

  // ---- Lifecycle (override what you need; the engine calls them, game code normally does not) --
  /// Once, when the object is first active in hierarchy (at creation or load, else its first
  /// activation); before OnEnable. References set by a scene file are in place.
  virtual void Awake() {}
  /// Each time the component becomes enabled with its object active in hierarchy.
  virtual void OnEnable() {}
  /// Once, at step 2 of the frame after it was enabled (the same step when enabled during it),
  /// before its first FixedUpdate or Update.
  virtual void Start() {}
  /// Once per fixed step (Time::fixedDeltaTime of scaled time), before the physics step.
  virtual void FixedUpdate() {}
  /// Once per frame (step 4); Time::deltaTime() is this frame's scaled time.
  virtual void Update() {}
  /// After every Update, routine and tween of the frame.
  virtual void LateUpdate() {}
  /// Each time it stops being enabled and active (disabled, deactivated, or destroyed while live).
  virtual void OnDisable() {}
  /// Once, when it is destroyed (only if it received Awake); its object may already be going.
  virtual void OnDestroy() {}

  // ---- Physics events (delivered by engine/physics inside the call that steps the world) -------
  ///@{
  /// `other` is the collider on the other side; the reference is valid for the call only (store a
  /// Ref<Collider> to keep it). Enter, then Stay on every step while overlapping, then Exit.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  ///@}
  ///@{
  /// `collision` describes the contact as seen from this component's side; valid for the call only.
  /// Enter, then Stay on every step while touching, then Exit.
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionStay(Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collision& /*collision*/) {}
  ///@}

  // ---- Routines and timed calls ----------------------------------------------------------------
  /// Takes ownership of the routine and runs it at once up to its first wait; the frame loop then
  /// resumes it in step 5. Refused (logged, routine destroyed, empty handle) when this component is
  /// not active and enabled or is being destroyed.
  RoutineHandle StartRoutine(Routine routine);
  /// Ends one routine of this component (no-op when it already ended).
  void StopRoutine(RoutineHandle handle);
  /// Ends every routine this component owns; their locals are destroyed.
  void StopAllRoutines();
  /// Number of routines this component owns that have not ended.
  int routineCount() const;
  /// Calls fn once after delaySeconds of scaled time (at the earliest in the next frame's step 5).
  /// Timed calls survive disabling and end when the component is destroyed or CancelInvoke runs.
  void Invoke(std::function<void()> fn, float delaySeconds);
  /// Calls fn after firstSeconds, then every intervalSeconds (scaled time), until cancelled.
  /// An interval <= 0 is treated as once per frame.
  void InvokeRepeating(std::function<void()> fn, float firstSeconds, float intervalSeconds);
  /// Cancels every timed call of this component.
  void CancelInvoke();
  /// True while this component has a pending timed call.
  bool IsInvoking() const;

  /// The registered type name of this component's exact type, or its C++ type name when
  /// unregistered; used in log lines.
  std::string TypeName() const;

 private:
  friend class GameObject;
  friend struct ComponentAccess;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;          // Awake has run
  bool live_ = false;            // OnEnable ran without a matching OnDisable
  bool started_ = false;         // Start has run
  bool startQueued_ = false;     // waiting in the start queue
  bool destroying_ = false;      // Destroy took effect or is about to
  std::int32_t updateSlot_ = -1; // index in the frame loop's component list
  std::int32_t ownedRoutines_ = 0; // routines started here that have not ended
  std::int32_t findKind_ = -1;     // find list of its exact type, and its index there
  std::int32_t findSlot_ = -1;
  std::uint16_t calls_ = kAllCalls;  // which engine calls its class overrides (bits below)

 public:
  ///@{
  /// Bits of overriddenCalls(): the per-frame calls and the contact handlers a component's class
  /// overrides. A component that overrides none of FixedUpdate, Update and LateUpdate (level
  /// geometry, renderers, colliders) stays out of the frame's update passes, and contact events
  /// reach only the components that override their handler, so idle objects cost a frame nothing.
  /// Known for components added with AddComponent<T> (content files included); a component
  /// attached already built is taken to override everything.
  static constexpr std::uint16_t kFixedUpdateCall = 1 << 0, kUpdateCall = 1 << 1, kLateUpdateCall = 1 << 2;
  static constexpr std::uint16_t kFrameCalls = kFixedUpdateCall | kUpdateCall | kLateUpdateCall;
  static constexpr std::uint16_t kTriggerEnterCall = 1 << 3, kTriggerStayCall = 1 << 4, kTriggerExitCall = 1 << 5;
  static constexpr std::uint16_t kCollisionEnterCall = 1 << 6, kCollisionStayCall = 1 << 7, kCollisionExitCall = 1 << 8;
  static constexpr std::uint16_t kAllCalls = (1 << 9) - 1;
  std::uint16_t overriddenCalls() const { return calls_; }
  ///@}
  /// The calls class T overrides (an override anywhere between Component and T counts).
  template <class T>
  static constexpr std::uint16_t CallsOf() {
    std::uint16_t calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) calls |= kFixedUpdateCall;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) calls |= kUpdateCall;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) calls |= kLateUpdateCall;
    using TriggerHandler = void (Component::*)(Collider&);
    using CollisionHandler = void (Component::*)(Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHandler>) calls |= kTriggerEnterCall;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHandler>) calls |= kTriggerStayCall;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHandler>) calls |= kTriggerExitCall;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHandler>) calls |= kCollisionEnterCall;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHandler>) calls |= kCollisionStayCall;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHandler>) calls |= kCollisionExitCall;
    return calls;
  }
};

}  // namespace engine

/// In the body of a class whose registered fields are private or protected: lets its
/// registration (ENGINE_REGISTER / ENGINE_REGISTER_STRUCT in its .cpp) name them.
#define ENGINE_FIELD_ACCESS(Type) friend struct Type##Fields

#include "engine/core/game_object.h"
