#pragma once
// Objects, weak references, destruction and copying.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Component;
class Transform;
template <class T>
class Ref;

namespace detail {
/// Shared between an object and every Ref to it; cleared when the object dies.
struct Liveness {
  bool alive = true;
};
}  // namespace detail

/// Thrown when an empty or destroyed Ref is dereferenced with -> or *. The frame loop catches it
/// like any other failure inside a component call, logs it and goes on.
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Base of everything the engine destroys and hands out weak references to: game objects,
/// components and engine-side services. Not copyable; identity is the address and the instance id.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The object's name; for a component, the name of its game object.
  virtual const std::string& name() const { return name_; }
  /// Renames; for a component, renames its game object.
  virtual void SetName(std::string name) { name_ = std::move(name); }
  /// Unique among every object created in this process; never reused.
  std::int64_t GetInstanceID() const { return id_; }
  /// False once the object is destroyed (for a game object or component: at the end of the frame
  /// in which Destroy took effect). Refs read empty from then on.
  bool IsAlive() const { return liveness_->alive; }

 protected:
  /// Marks the object dead for every Ref; called by the engine just before it is deleted.
  void MarkDead() { liveness_->alive = false; }

 private:
  template <class T>
  friend class Ref;
  friend class GameObject;
  friend class Component;
  std::string name_;
  std::int64_t id_;
  std::shared_ptr<detail::Liveness> liveness_;
};

/// Weak, liveness-tested handle to an Object (a GameObject, a Component or an engine service).
/// `Ref<T> r = ptr; if (r) r->...;` -- r.get() is nullptr once the object has been destroyed, so a
/// Ref never dangles. Dereferencing an empty Ref throws NullReferenceError. Copyable, cheap
/// (one pointer and one shared count). Main thread only.
template <class T>
class Ref {
 public:
  ///@{
  /// An empty reference, or one to `p` (nullptr: empty), or to what `other` refers to (an upcast).
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, so fields can be reset with `= nullptr`
  Ref(T* p) { Reset(p); }  // NOLINT: implicit from a raw pointer
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {  // NOLINT: implicit upcast
    Reset(other.get());
  }
  ///@}

  /// The object, or nullptr when empty or destroyed.
  T* get() const { return (ptr_ != nullptr && live_ && live_->alive) ? ptr_ : nullptr; }
  /// The object; throws NullReferenceError when empty or destroyed.
  ///@{
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  ///@}
  /// True while the object is alive.
  explicit operator bool() const { return get() != nullptr; }
  /// get(): nullptr once the object is destroyed.
  operator T*() const { return get(); }  // NOLINT: reads like a raw pointer in game code

  /// Refers to `p` from now on (nullptr: empty).
  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p == nullptr) {
      live_.reset();
    } else {
      const Object* o = p;  // T must derive from Object
      live_ = o->liveness_;
    }
  }

  ///@{
  /// Compares what the references refer to now (two references to destroyed objects are equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  ///@}

 private:
  T* Checked() const {
    T* p = get();
    if (p == nullptr) throw NullReferenceError("dereferenced an empty or destroyed reference");
    return p;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Liveness> live_;
};

/// Destroys a game object (with its descendants) or a component at the end of the current frame
/// (step 8), or once delaySeconds of scaled time have passed (checked at the end of each frame).
/// Routines of the destroyed components stop first, then OnDisable and OnDestroy run. Refs read
/// empty afterwards. A transform cannot be destroyed on its own (logged, ignored); nullptr and
/// already destroyed objects are ignored. Other Objects (engine services) are not owned by the
/// engine and are ignored.
void Destroy(Object* obj, float delaySeconds = 0.0f);
/// Destroys at once, inside this call (same order of calls as Destroy). For tools and tests; game
/// code uses Destroy.
void DestroyImmediate(Object* obj);

/// Deep copy of original and its descendants with their components and registered field values.
/// References that point inside the copied tree are remapped to the copies; others are kept. The
/// copy keeps the original's name, sits under parent (world pose kept as the original's local pose
/// under the new parent, like placing it there) or, without a parent, at the root of the active
/// scene. Awake/OnEnable of the copy run inside this call (when active); Start at the next frame.
/// Owned by its scene.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// As above, then places the copy's root at the given world position and rotation.
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// Copies the component's whole game object and returns the copy's matching component.
Component* InstantiateComponent(const Component& original, Transform* parent = nullptr);

/// Typed form: copies the component's game object and returns the corresponding component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(original, parent));
}

}  // namespace engine
