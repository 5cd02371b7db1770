// The lists behind the scene-wide finds: every component by its exact type and every tagged object
// by its tag, kept as components and objects come and go, so that a find costs the size of what it
// finds rather than the size of the scenes. Results come out in scene order (loaded scenes in load
// order, roots in order, depth first, each object's components in order), which is sorted once and
// kept until the hierarchy or the list changes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/detail/runtime.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Every component of one exact type, in no particular order.
struct Kind {
  std::vector<Component*> items;
  std::uint64_t version = 0;  // raised by every add and remove
};

// A query type's view of the kinds: which of them are (or derive from) it, and its sorted result.
struct Query {
  std::size_t kindsSeen = 0;        // kinds [0, kindsSeen) have a status
  std::vector<int> relevant;        // kinds that match, or could not be tested yet (empty when seen)
  std::vector<signed char> match;   // per kind: 1 matches, 0 does not, -1 not known yet
  std::vector<std::uint64_t> seen;  // versions of the relevant kinds when `sorted` was made
  std::uint64_t hierarchySeen = 0;  // 0: never sorted
  std::vector<Component*> sorted;
};

struct TagList {
  std::vector<GameObject*> items;
  std::uint64_t version = 0;
  std::uint64_t versionSeen = 0, hierarchySeen = 0;  // when `sorted` was made (0: never)
  std::vector<GameObject*> sorted;
};

struct FindIndex {
  std::unordered_map<std::type_index, int> kindOf;
  std::vector<Kind> kinds;
  std::unordered_map<std::type_index, Query> queries;
  std::unordered_map<std::string, TagList> tags;
  std::uint64_t hierarchy = 1;  // raised by every change that can reorder objects
};
FindIndex& Index() {
  static FindIndex* index = new FindIndex();  // never destroyed: components may die during exit
  return *index;
}

const std::string kUntagged = "Untagged";

// Positions of objects among their siblings (or a scene's roots), filled one sibling list at a
// time while one list is sorted.
class TreeOrder {
 public:
  // The object's path from its scene down: scene index, root index, child indices. False when the
  // object is not in a loaded, findable scene or not in its parent's list (being destroyed).
  bool PathOf(const GameObject& o, std::vector<std::int64_t>& path) {
    path.clear();
    const GameObject* at = &o;
    for (; at->parentObject() != nullptr; at = at->parentObject()) {
      const int i = ChildIndex(*at->parentObject(), *at);
      if (i < 0) return false;
      path.push_back(i);
    }
    const Scene* scene = at->scene();
    if (scene == nullptr || !scene->isLoaded() || scene->isDormant()) return false;
    const int root = RootIndex(*scene, *at);
    const int sceneIndex = SceneIndex(*scene);
    if (root < 0 || sceneIndex < 0) return false;
    path.push_back(root);
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return true;
  }

 private:
  int ChildIndex(const GameObject& parent, const GameObject& o) {
    if (filledParents_.insert(&parent).second)
      for (int i = 0; i < parent.childCount(); ++i) childIndex_[parent.GetChild(i)] = i;
    auto it = childIndex_.find(&o);
    return it != childIndex_.end() && parent.GetChild(it->second) == &o ? it->second : -1;
  }
  int RootIndex(const Scene& scene, const GameObject& o) {
    if (filledScenes_.insert(&scene).second)
      for (int i = 0; i < scene.rootCount(); ++i) rootIndex_[scene.GetRoot(i)] = i;
    auto it = rootIndex_.find(&o);
    return it != rootIndex_.end() && scene.GetRoot(it->second) == &o ? it->second : -1;
  }
  static int SceneIndex(const Scene& scene) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
      if (SceneManager::GetSceneAt(i) == &scene) return i;
    return -1;
  }

  std::unordered_set<const GameObject*> filledParents_;
  std::unordered_set<const Scene*> filledScenes_;
  std::unordered_map<const GameObject*, int> childIndex_;
  std::unordered_map<const GameObject*, int> rootIndex_;
};

// Sorts items into scene order by their keys; items without a key (not findable) are dropped.
template <class T, class KeyFn>
void SortInSceneOrder(const std::vector<T*>& items, std::vector<T*>& out, KeyFn key) {
  out.clear();
  TreeOrder order;
  std::vector<std::pair<std::vector<std::int64_t>, T*>> keyed;
  keyed.reserve(items.size());
  std::vector<std::int64_t> path;
  for (T* item : items) {
    if (!key(order, *item, path)) continue;
    keyed.emplace_back(path, item);
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(k.second);
}

}  // namespace

namespace detail {

void NoteHierarchyChanged() { ++Index().hierarchy; }

void IndexComponent(Component& c) {
  if (ComponentAccess::findKind(c) >= 0) return;
  FindIndex& index = Index();
  auto [it, added] = index.kindOf.try_emplace(std::type_index(typeid(c)), static_cast<int>(index.kinds.size()));
  if (added) index.kinds.emplace_back();
  Kind& kind = index.kinds[static_cast<std::size_t>(it->second)];
  ComponentAccess::findKind(c) = it->second;
  ComponentAccess::findSlot(c) = static_cast<std::int32_t>(kind.items.size());
  kind.items.push_back(&c);
  ++kind.version;
}

void UnindexComponent(Component& c) {
  const std::int32_t k = ComponentAccess::findKind(c);
  if (k < 0) return;
  Kind& kind = Index().kinds[static_cast<std::size_t>(k)];
  const std::int32_t slot = ComponentAccess::findSlot(c);
  if (slot >= 0 && static_cast<std::size_t>(slot) < kind.items.size() && kind.items[slot] == &c) {
    kind.items[slot] = kind.items.back();
    ComponentAccess::findSlot(*kind.items[slot]) = slot;
    kind.items.pop_back();
  }
  ++kind.version;
  ComponentAccess::findKind(c) = -1;
  ComponentAccess::findSlot(c) = -1;
}

const std::vector<Component*>& ComponentsInSceneOrder(std::type_index type, ComponentTest test) {
  FindIndex& index = Index();
  Query& q = index.queries[type];
  auto decide = [&](std::size_t k) {
    const Kind& kind = index.kinds[k];
    if (kind.items.empty()) return static_cast<signed char>(-1);
    return static_cast<signed char>(test(*kind.items.front()) ? 1 : 0);
  };
  for (; q.kindsSeen < index.kinds.size(); ++q.kindsSeen) {
    const signed char m = decide(q.kindsSeen);
    q.match.push_back(m);
    if (m != 0) q.relevant.push_back(static_cast<int>(q.kindsSeen));
  }
  // Kinds that could not be tested while empty are tested once they have a member.
  bool resolved = false;
  for (auto it = q.relevant.begin(); it != q.relevant.end();) {
    const std::size_t k = static_cast<std::size_t>(*it);
    if (q.match[k] < 0 && (q.match[k] = decide(k)) >= 0) resolved = true;
    if (q.match[k] == 0) {
      it = q.relevant.erase(it);
      continue;
    }
    ++it;
  }
  bool current = !resolved && q.hierarchySeen == index.hierarchy && q.seen.size() == q.relevant.size();
  for (std::size_t i = 0; current && i < q.relevant.size(); ++i)
    current = q.seen[i] == index.kinds[static_cast<std::size_t>(q.relevant[i])].version;
  if (current) return q.sorted;

  std::vector<Component*> items;
  q.seen.clear();
  for (int k : q.relevant) {
    const Kind& kind = index.kinds[static_cast<std::size_t>(k)];
    q.seen.push_back(kind.version);
    if (q.match[static_cast<std::size_t>(k)] > 0) items.insert(items.end(), kind.items.begin(), kind.items.end());
  }
  SortInSceneOrder(items, q.sorted, [](TreeOrder& order, Component& c, std::vector<std::int64_t>& path) {
    GameObject* o = c.gameObject();
    if (o == nullptr || !order.PathOf(*o, path)) return false;
    const int at = o->IndexOfComponent(&c);
    if (at < 0) return false;
    // Below every child index, so an object's own components come before its children's.
    path.push_back(static_cast<std::int64_t>(at) - (std::int64_t(1) << 40));
    return true;
  });
  q.hierarchySeen = index.hierarchy;
  return q.sorted;
}

void IndexTag(GameObject& o, const std::string& oldTag, const std::string& newTag) {
  if (oldTag == newTag) return;
  FindIndex& index = Index();
  if (oldTag != kUntagged) {
    if (auto it = index.tags.find(oldTag); it != index.tags.end()) {
      auto& items = it->second.items;
      items.erase(std::remove(items.begin(), items.end(), &o), items.end());
      ++it->second.version;
    }
  }
  if (newTag != kUntagged) {
    TagList& list = index.tags[newTag];
    list.items.push_back(&o);
    ++list.version;
  }
}

bool Findable(const GameObject& o, bool includeInactive) { return includeInactive || o.activeInHierarchy(); }

}  // namespace detail

namespace {

// Every object with the tag in scene order (findable scenes only, active or not); nullptr for the
// default tag, which is not indexed.
const std::vector<GameObject*>* TaggedInSceneOrder(std::string_view tag) {
  if (tag == kUntagged) return nullptr;
  FindIndex& index = Index();
  static const std::vector<GameObject*> none;
  auto it = index.tags.find(std::string(tag));
  if (it == index.tags.end()) return &none;
  TagList& list = it->second;
  if (list.hierarchySeen != index.hierarchy || list.versionSeen != list.version) {
    SortInSceneOrder(list.items, list.sorted,
                     [](TreeOrder& order, GameObject& o, std::vector<std::int64_t>& path) { return order.PathOf(o, path); });
    list.hierarchySeen = index.hierarchy;
    list.versionSeen = list.version;
  }
  return &list.sorted;
}

}  // namespace

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (const auto* tagged = TaggedInSceneOrder(tag)) {
    for (GameObject* o : *tagged)
      if (o->activeInHierarchy()) out.push_back(o);
    return out;
  }
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

GameObject* FindWithTag(std::string_view tag) {
  if (const auto* tagged = TaggedInSceneOrder(tag)) {
    for (GameObject* o : *tagged)
      if (o->activeInHierarchy()) return o;
    return nullptr;
  }
  GameObject* found = nullptr;
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o.CompareTag(tag)) found = &o;
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
