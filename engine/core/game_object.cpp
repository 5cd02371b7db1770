/*
 * Implements a scene node: creation as a scene root, tag, layer and active state, lookups, and
 * moves between owners. A node is owned by a unique_ptr in its parent's children_ or its scene's
 * roots; parent_ and scene_ are plain back pointers that Detach, Attach and SetScene keep in step
 * with those lists. SetActive and AttachComponent decide whether component calls are due, then
 * hand over to the tree walks or ComponentAccess.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

GameObject::GameObject(std::string name) { Object::SetName(std::move(name)); }

// Components are popped one by one because clear() promises no order: with [Transform, A, B], B
// goes first and Transform last.
GameObject::~GameObject() {
  MarkDead();
  detail::IndexTag(*this, tag_, "Untagged");
  // Children first, then this object's components, last the transform.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
  if (scene == nullptr) scene = SceneManager::GetActiveScene();
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* o = owned.get();
  o->scene_ = scene;
  auto t = std::make_unique<Transform>();
  t->calls_ = Component::CallsOf<Transform>();
  o->transform_ = t.get();
  ComponentAccess::SetOwner(*t, o);
  o->components_.push_back(std::move(t));
  SceneAccess::roots(*scene).push_back(std::move(owned));
  if (detail::ActivationBatch::Collecting()) detail::ActivationBatch::Record(*o->transform_);
  return o;
}

void GameObject::SetTag(std::string tag) {
  // Takes both the old and the new tag, so it must run before tag is moved from.
  detail::IndexTag(*this, tag_, tag);
  tag_ = std::move(tag);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("CORE: layer {} for \"{}\" is outside 0..31; the layer stays {}.", layer, name(), layer_);
    return;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool parentActive = parent_ == nullptr || parent_->activeInHierarchy();
  activeSelf_ = value;
  // Under an inactive parent the subtree is inactive before and after the change, so only the flag
  // is stored.
  if (!parentActive || destroyPending_ || scene_->isDormant()) return;
  if (value) {
    if (!detail::ActivationBatch::Collecting()) GameObjectAccess::ActivateTree(*this);
  } else {
    // Deactivate as if still active, so the subtree's components see their OnDisable.
    GameObjectAccess::DeactivateTree(*this);
  }
}

// The component is owned and listed before Activate, so its calls can already find it through this
// object. c stays valid even if those calls grow components_, since only the unique_ptrs move.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  ComponentAccess::SetOwner(*c, this);
  components_.push_back(std::move(component));
  if (detail::ActivationBatch::Collecting()) {
    detail::ActivationBatch::Record(*c);
  } else if (!scene_->isDormant() && !destroyPending_ && activeInHierarchy()) {
    ComponentAccess::Activate(*c);
  }
  return c;
}

Component* GameObject::GetComponentAt(int i) const {
  return i >= 0 && i < componentCount() ? components_[i].get() : nullptr;
}

int GameObject::IndexOfComponent(const Component* c) const {
  for (int i = 0; i < componentCount(); ++i)
    if (components_[i].get() == c) return i;
  return -1;
}

GameObject* GameObject::GetChild(int i) const { return i >= 0 && i < childCount() ? children_[i].get() : nullptr; }

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o.name() == name) found = &o;
    return found == nullptr;
  });
  return found;
}

// The engine:: qualifier selects the free function; the bare name would resolve to this member and
// recurse.
GameObject* GameObject::FindWithTag(std::string_view tag) { return engine::FindWithTag(tag); }

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return engine::FindGameObjectsWithTag(tag);
}

// ---- Access helpers --------------------------------------------------------------------------

void GameObjectAccess::SetScene(GameObject& o, Scene* s) {
  o.scene_ = s;
  for (auto& child : o.children_) SetScene(*child, s);
}

// Passes ownership to the caller; dropping the result destroys the subtree. scene_ keeps its old
// value, which Attach later compares with the new scene.
std::unique_ptr<GameObject> GameObjectAccess::Detach(GameObject& o) {
  auto& siblings = o.parent_ ? o.parent_->children_ : SceneAccess::roots(*o.scene_);
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  o.parent_ = nullptr;
  return owned;
}

// Result slot i belongs to objects[i]; null entries and repeats yield null, so {A, null, A, B}
// gives {A, null, null, B}. Each owner's list is compacted once, however many of its members
// leave.
std::vector<std::unique_ptr<GameObject>> GameObjectAccess::DetachAll(const std::vector<GameObject*>& objects) {
  std::unordered_map<const GameObject*, std::size_t> order;
  std::vector<std::vector<std::unique_ptr<GameObject>>*> owners;
  std::unordered_set<const void*> seenOwners;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* o = objects[i];
    if (o == nullptr || !order.emplace(o, i).second) continue;
    auto* siblings = o->parent_ ? &o->parent_->children_ : &SceneAccess::roots(*o->scene_);
    if (seenOwners.insert(siblings).second) owners.push_back(siblings);
  }
  std::vector<std::unique_ptr<GameObject>> out(objects.size());
  for (auto* siblings : owners) {
    auto kept = siblings->begin();
    for (auto it = siblings->begin(); it != siblings->end(); ++it) {
      auto found = order.find(it->get());
      if (found == order.end()) {
        // Survivors slide down in order: removing B from [A, B, C, D] moves C to slot 1 and D to
        // slot 2, and the final erase drops only an emptied pointer.
        if (kept != it) *kept = std::move(*it);
        ++kept;
      } else {
        (*it)->parent_ = nullptr;
        out[found->second] = std::move(*it);
      }
    }
    siblings->erase(kept, siblings->end());
  }
  return out;
}

void GameObjectAccess::Attach(std::unique_ptr<GameObject> o, GameObject* parent, Scene* scene, int index) {
  GameObject& ref = *o;
  detail::NoteHierarchyChanged();
  // A parent's scene overrides the argument, so scene may be null only when a parent is given.
  if (parent != nullptr) scene = parent->scene_;
  auto& siblings = parent ? parent->children_ : SceneAccess::roots(*scene);
  ref.parent_ = parent;
  // An index equal to the size still inserts, at the end; with 3 siblings, -1 and 4 both append.
  if (index < 0 || index > static_cast<int>(siblings.size())) {
    siblings.push_back(std::move(o));
  } else {
    siblings.insert(siblings.begin() + index, std::move(o));
  }
  if (ref.scene_ != scene) SetScene(ref, scene);
}

void GameObjectAccess::ActivateTree(GameObject& o) {
  if (!o.activeSelf_ || o.destroyPending_) return;
  // Index loops: components and children may be added by the calls made here.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    ComponentAccess::Activate(*o.components_[i]);
    // A component's own calls may switch off this object or an ancestor; the rest of the subtree
    // must then stay asleep.
    if (!o.activeInHierarchy()) return;
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) ActivateTree(*o.children_[i]);
}

// Does not test o.activeSelf_, because SetActive has already cleared it. Children that are off
// themselves are skipped, as they were inactive before.
void GameObjectAccess::DeactivateTree(GameObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) ComponentAccess::Deactivate(*o.components_[i]);
  for (std::size_t i = 0; i < o.children_.size(); ++i)
    if (o.children_[i]->activeSelf_) DeactivateTree(*o.children_[i]);
}

}  // namespace engine
