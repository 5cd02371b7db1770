/*
 * Gives objects their identity and liveness flag, and carries out destruction and copying of game
 * objects and components. Destroy only queues a request; ProcessPendingDestroys later hands the
 * due ones to DestroyComponentNow and DestroyObjectsNow, which DestroyImmediate calls directly.
 * Copying runs in passes: CopyTree builds the new tree and a table from originals to copies,
 * RemapValue redirects references with that table, and the activation batch is flushed last. The
 * queue and the id counter are globals without a lock, so all of this belongs on one thread.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
std::int64_t g_nextInstanceId = 1;

struct PendingDestroy {
  Ref<Object> target;
  double dueTime = 0;  // scaled clock
};
std::vector<PendingDestroy>& PendingDestroys() {
  static std::vector<PendingDestroy> list;
  return list;
}

// Parents come before their children, in sibling order: A with children B and D, where B holds C,
// gives A, B, C, D. DestroyObjectsNow runs its callbacks in this order.
void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (int i = 0; i < o.childCount(); ++i) CollectSubtree(*o.GetChild(i), out);
}
}  // namespace

Object::Object() : id_(g_nextInstanceId++), liveness_(std::make_shared<detail::Liveness>()) {}

// Refs share the flag, not the object, so they can still read it after this memory is gone.
Object::~Object() { liveness_->alive = false; }

// ---- Destroy ---------------------------------------------------------------------------------

void Destroy(Object* obj, float delaySeconds) {
  if (obj == nullptr || !obj->IsAlive()) return;
  auto* go = dynamic_cast<GameObject*>(obj);
  auto* comp = dynamic_cast<Component*>(obj);
  if (go == nullptr && comp == nullptr) return;
  if (dynamic_cast<Transform*>(obj) != nullptr) {
    Log::Errorf("CORE: the transform of \"{}\" cannot be destroyed on its own; destroy its game object instead.",
                obj->name());
    return;
  }
  if (go != nullptr && go->scene()->isDormant() && SceneManager::TemplateScene() == go->scene()) {
    // Templates are owned by the content cache; destroying one would break later copies.
    Log::Warningf("CORE: \"{}\" is a loaded template and is not destroyed.", go->name());
    return;
  }
  // A negative delay counts as zero. At time 10 a delay of 2.5 gives a due time of 12.5.
  PendingDestroys().push_back({Ref<Object>(obj), detail::TimeData().time + std::max(0.0f, delaySeconds)});
}

void DestroyImmediate(Object* obj) {
  if (obj == nullptr || !obj->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    detail::DestroyObjectsNow({go});
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c) != nullptr) {
      Log::Errorf("CORE: the transform of \"{}\" cannot be destroyed on its own.", c->name());
      return;
    }
    detail::DestroyComponentNow(*c);
  }
}

namespace detail {

void DestroyObjectsNow(const std::vector<GameObject*>& objects) {
  std::vector<GameObject*> all;
  // A descendant of an object already in the list goes with it: found by walking up from each
  // object (its depth), not by comparing it with every other one.
  const std::unordered_set<const GameObject*> listed(objects.begin(), objects.end());
  for (GameObject* o : objects) {
    if (o == nullptr || !o->IsAlive()) continue;
    bool nested = false;
    // With A > B > C and a list of A and C, the walk from C passes B and finds A, so C is skipped
    // here and collected once, through A.
    for (const GameObject* up = o->parentObject(); up != nullptr && !nested; up = up->parentObject())
      nested = listed.count(up) > 0;
    if (nested) continue;
    CollectSubtree(*o, all);
  }
  if (all.empty()) return;
  // Held as Refs because a handler below may destroy components of this batch; such entries then
  // read null and are passed over.
  std::vector<Ref<Component>> comps;
  for (GameObject* o : all) {
    GameObjectAccess::SetDestroyPending(*o);
    for (int i = 0; i < o->componentCount(); ++i) comps.emplace_back(o->GetComponentAt(i));
  }
  // Routines first, so that none resumes inside an OnDisable or OnDestroy of the same batch.
  for (auto& r : comps)
    if (Component* c = r.get()) StopRoutinesOf(*c);
  // The whole batch is deactivated before the first OnDestroy runs, which is why the two steps are
  // separate loops.
  for (auto& r : comps) {
    Component* c = r.get();
    if (c == nullptr) continue;
    ComponentAccess::SetDestroying(*c);
    ComponentAccess::Deactivate(*c);
  }
  for (auto& r : comps) {
    Component* c = r.get();
    if (c != nullptr && ComponentAccess::awoken(*c)) Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
  }
  // Delete the topmost objects; their subtrees go with them.
  std::vector<GameObject*> tops;
  for (GameObject* o : objects)
    if (o != nullptr && o->IsAlive()) tops.push_back(o);
  // Each is deleted in the order given as `owned` is cleared.
  std::vector<std::unique_ptr<GameObject>> owned = GameObjectAccess::DetachAll(tops);
  // Resetting one by one fixes the order, which the vector's own destructor would leave
  // unspecified.
  for (auto& o : owned) o.reset();
}

void DestroyComponentNow(Component& c) {
  if (!c.IsAlive()) return;
  GameObject* o = c.gameObject();
  StopRoutinesOf(c);
  ComponentAccess::SetDestroying(c);
  ComponentAccess::Deactivate(c);
  if (ComponentAccess::awoken(c)) Guarded("OnDestroy", &c, [&] { c.OnDestroy(); });
  if (!c.IsAlive()) return;
  auto& list = GameObjectAccess::components(*o);
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Ownership is moved out before the entry is erased, so the destructor runs at the end of this
    // block, when the list no longer holds an empty slot.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
}

void ProcessPendingDestroys() {
  // Destroys requested by OnDestroy handlers run in the same step; the bound keeps a handler that
  // always destroys something new from hanging the frame.
  for (int round = 0; round < 64; ++round) {
    auto& pending = PendingDestroys();
    double now = TimeData().time;
    std::vector<PendingDestroy> due, waiting;
    for (auto& p : pending) {
      // Requests whose target has died meanwhile are dropped. For the rest a small tolerance
      // absorbs rounding: with now at 12.4999995, a request due at 12.5 runs in this call instead
      // of a later one.
      if (!p.target) continue;
      (p.dueTime <= now + 1e-6 ? due : waiting).push_back(std::move(p));
    }
    // The queue is replaced before any handler runs, so a Destroy called from OnDestroy appends to
    // the new list and is met in the next round. Requests added in the last round wait for the
    // next call.
    pending = std::move(waiting);
    if (due.empty()) return;
    std::vector<GameObject*> objects;
    std::vector<Ref<Component>> comps;
    for (auto& p : due) {
      Object* o = p.target.get();
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        // DestroyObjectsNow checks for listed ancestors but not for repeats, so an object queued
        // twice must become one entry here. Components need no such test: after the first deletion
        // the second Ref reads empty.
        if (std::find(objects.begin(), objects.end(), go) == objects.end()) objects.push_back(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        comps.emplace_back(c);
      }
    }
    for (auto& c : comps)
      if (Component* comp = c.get()) DestroyComponentNow(*comp);
    DestroyObjectsNow(objects);
  }
}

void ClearPendingDestroys() { PendingDestroys().clear(); }

}  // namespace detail

// ---- Instantiate -----------------------------------------------------------------------------

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

// rootCopy is the copy of the original's root (nullptr when copying the root itself): a copy placed
// inside its own original is a child of an original object, and must not be copied in turn.
GameObject* CopyTree(const GameObject& src, GameObject* parent, Scene* scene, RemapTable& remap,
                     std::vector<std::pair<const Component*, Component*>>& copies,
                     const GameObject* rootCopy = nullptr) {
  GameObject* dst = GameObject::Create(src.name(), scene);
  if (rootCopy == nullptr) rootCopy = dst;
  if (parent != nullptr) {
    std::unique_ptr<GameObject> owned = GameObjectAccess::Detach(*dst);
    GameObjectAccess::Attach(std::move(owned), parent, nullptr);
  }
  dst->SetTag(src.tag());
  dst->SetLayer(src.layer());
  GameObjectAccess::SetActiveRaw(*dst, src.activeSelf());
  const Transform* st = src.transform();
  TransformAccess::SetLocalRaw(*dst->transform(), st->localPosition(), st->localRotation(), st->localScale());
  remap[&src] = dst;
  remap[st] = dst->transform();
  // Starts at 1: slot 0 is the transform, which the new object already has and which was copied
  // above.
  for (int i = 1; i < src.componentCount(); ++i) {
    const Component* sc = src.GetComponentAt(i);
    const ClassInfo* info = Registry::ClassOf(*sc);
    // A skipped component gets no remap entry, so a reference to it from inside the copied tree
    // keeps pointing at the original's component.
    if (info == nullptr || info->addTo == nullptr) {
      Log::Errorf("CORE: cannot copy component {} of \"{}\": its type is not registered with a factory; the copy "
                  "lacks it.",
                  sc->TypeName(), src.name());
      continue;
    }
    Component* dc = info->addTo(*dst);
    // References copied here still point into the original tree; InstantiateImpl redirects them
    // once the tree is complete.
    Registry::CopyFields(*sc, *dc);
    ComponentAccess::SetEnabledRaw(*dc, sc->enabled());
    remap[sc] = dc;
    copies.emplace_back(sc, dc);
  }
  // Copying A under its own child B puts the copy A2 among B's children. When the recursion
  // reaches B it skips A2, so the result is A2 > B2 and not an endless nesting.
  for (int i = 0; i < src.childCount(); ++i)
    if (src.GetChild(i) != rootCopy) CopyTree(*src.GetChild(i), dst, scene, remap, copies, rootCopy);
  return dst;
}

// Rewrites in place the references held by one field value, descending through lists and structs
// to reach nested ones. Kinds that fall to the default are left as copied.
void RemapValue(const TypeDesc& type, void* value, const RemapTable& remap) {
  switch (type.kind) {
    case FieldKind::ObjectRef: {
      Object* target = type.getRef(value);
      if (target == nullptr) return;
      auto it = remap.find(target);
      if (it != remap.end()) type.setRef(value, it->second);
      return;
    }
    case FieldKind::List: {
      std::size_t n = type.listSize(value);
      for (std::size_t i = 0; i < n; ++i) RemapValue(*type.element, type.listAt(value, i), remap);
      return;
    }
    case FieldKind::Struct: {
      const ClassInfo* info = type.structInfo();
      if (info == nullptr) return;
      for (const FieldInfo* f : info->AllFields()) RemapValue(*f->type, f->AddressInStruct(value), remap);
      return;
    }
    default:
      return;
  }
}

// position and rotation must be given together, as must want and got: only the first of each pair
// is tested before both are used.
GameObject* InstantiateImpl(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation, const Component* want = nullptr,
                            Component** got = nullptr) {
  if (!original.IsAlive()) return nullptr;
  Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> copies;
  detail::ActivationBatch batch;
  GameObject* root = CopyTree(original, parent ? parent->gameObject() : nullptr, scene, remap, copies);
  // A separate pass, because a component may refer to an object copied after it: a field on the
  // root naming its last child has no table entry until that child is copied.
  for (auto& [src, dst] : copies) {
    const ClassInfo* info = Registry::ClassOf(*dst);
    for (const FieldInfo* f : info->AllFields()) RemapValue(*f->type, f->Address(*dst), remap);
  }
  // The pose is set before the flush, so handlers run by the flush find the copy already in place.
  if (position != nullptr) root->transform()->SetPositionAndRotation(*position, *rotation);
  if (want != nullptr) {
    auto it = remap.find(want);
    *got = it == remap.end() ? nullptr : static_cast<Component*>(it->second);
  }
  batch.Flush({root});
  return root;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

Component* InstantiateComponent(const Component& original, Transform* parent) {
  // Stays null if the game object is no longer alive or the component could not be copied.
  Component* copy = nullptr;
  InstantiateImpl(*original.gameObject(), parent, nullptr, nullptr, &original, &copy);
  return copy != nullptr && copy->IsAlive() ? copy : nullptr;
}

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
  if (!prefab) {
    Log::Errorf("CORE: cannot copy template \"{}\": it is not loaded.", prefab.path);
    return nullptr;
  }
  return Instantiate(*prefab.get(), parent);
}

GameObject* Instantiate(const PrefabRef& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!prefab) {
    Log::Errorf("CORE: cannot copy template \"{}\": it is not loaded.", prefab.path);
    return nullptr;
  }
  return Instantiate(*prefab.get(), position, rotation, parent);
}

}  // namespace engine
