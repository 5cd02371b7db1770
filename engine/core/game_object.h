#pragma once
// Game objects: a name, a tag, a layer, an active flag, one transform and ordered components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;

/// A node of a scene. Created with GameObject::Create (or by the scene loader / Instantiate),
/// owned by its parent object or, at the root, by its scene; destroyed with Destroy. Its first
/// component is always its Transform; the children hang off the transform in order.
class GameObject final : public Object {
 public:
  /// Creates an active object named name with a transform at the origin, as the last root of
  /// scene (the active scene when null). Owned by the scene; returns a pointer valid until the
  /// object is destroyed.
  static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
  ~GameObject() override;

  ///@{
  /// "Untagged" by default.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  ///@}
  /// True when the tag equals `tag`.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  ///@{
  /// 0..31 (physics and camera masks); out-of-range values are logged and ignored.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  ///@}

  /// Activates or deactivates this object; components of the affected subtree receive
  /// Awake/OnEnable or OnDisable (and their routines end) inside this call.
  void SetActive(bool value);
  /// Its own switch (the last SetActive), whatever its ancestors' are.
  bool activeSelf() const { return activeSelf_; }
  /// Itself and every ancestor active.
  bool activeInHierarchy() const;

  /// Never null while the object is alive.
  Transform* transform() const { return transform_; }
  /// The scene that owns this object (never null while alive).
  Scene* scene() const { return scene_; }
  /// True while its destruction is under way (from the start of its teardown in step 8, or
  /// inside DestroyImmediate); a Destroy request alone does not set it.
  bool isDestroyPending() const { return destroyPending_; }

  /// Adds a new T (default-constructed, or from args) as the last component. When the object is
  /// active in hierarchy its Awake and OnEnable run inside this call, its Start at the next frame.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has exactly one Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->calls_ = Component::CallsOf<T>();
    AttachComponent(std::move(owned));
    return raw;
  }
  /// Adds an already constructed component (used by the registry's factory); returns it.
  Component* AttachComponent(std::unique_ptr<Component> component);

  /// The first component of type T (or derived from it) on this object, else nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Every component of type T on this object, in order.
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this object or its descendants, depth first (own components first). Inactive
  /// objects (this one included) are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  /// Every T on this object and its descendants, depth first, own components first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](GameObject& o) {
      for (const auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  /// The first T on this object or its nearest ancestor that has one. Inactive objects are skipped
  /// unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  /// Number of components, the transform included (index 0).
  int componentCount() const { return static_cast<int>(components_.size()); }
  /// Component at index i (0 is the transform); nullptr when out of range.
  Component* GetComponentAt(int i) const;
  /// Index of c among this object's components, or -1.
  int IndexOfComponent(const Component* c) const;

  /// Number of child objects (same as transform()->childCount()).
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child object i in order; nullptr when out of range.
  GameObject* GetChild(int i) const;
  /// The parent object, or nullptr at a scene root.
  GameObject* parentObject() const { return parent_; }

  /// Calls fn(object) for this object and its descendants, depth first, while fn returns true.
  /// Inactive objects (and their subtrees) are skipped unless includeInactive.
  template <class Fn>
  void VisitTree(bool includeInactive, Fn&& fn) const {
    VisitTreeImpl(const_cast<GameObject&>(*this), includeInactive, fn);
  }

  /// First active object named name in the loaded scenes, or nullptr.
  static GameObject* Find(std::string_view name);
  /// First active object with that tag in the loaded scenes, or nullptr.
  static GameObject* FindWithTag(std::string_view tag);
  /// Every active object with that tag in the loaded scenes, in scene order, depth first.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend struct GameObjectAccess;
  explicit GameObject(std::string name);

  template <class Fn>
  static bool VisitTreeImpl(GameObject& o, bool includeInactive, Fn& fn) {
    if (!includeInactive && !o.activeInHierarchy()) return true;
    if (!fn(o)) return false;
    for (const auto& child : o.children_)
      if (!VisitTreeImpl(*child, includeInactive, fn)) return false;
    return true;
  }

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

/// A reference to a template (prefab) content file: its path under content/ and the loaded
/// template object. The template object lives in SceneManager::TemplateScene(), is never updated
/// and is copied with Instantiate. Filled by the content loader.
struct PrefabRef {
  std::string path;         ///< e.g. "content/prefabs/coin.json"; empty when unset
  Ref<GameObject> object;   ///< the loaded template's root, empty until loaded
  /// The template's root, nullptr until loaded.
  GameObject* get() const { return object.get(); }
  /// True once the template is loaded.
  explicit operator bool() const { return object.get() != nullptr; }
  /// The template's root; throws NullReferenceError when not loaded.
  GameObject* operator->() const { return object.operator->(); }
  /// Same path and same loaded object.
  friend bool operator==(const PrefabRef& a, const PrefabRef& b) {
    return a.path == b.path && a.object == b.object;
  }
};

/// Copies a template; nullptr (logged) when the reference is empty.
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// ---- Component forwarders --------------------------------------------------------------------

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
