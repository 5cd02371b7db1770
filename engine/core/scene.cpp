/*
 * Owns the loaded scenes and switches between them. A load request is normally only recorded, one
 * at a time with the newest winning, and ProcessPendingLoad carries it out later; outside a frame
 * LoadSceneImmediate loads at once. Both routes end in LoadNow, which fills a fresh scene through
 * the installed loader before it unloads the open ones. The shared state is one function-local
 * static, and the build list and loader must be set in it before a load by index can succeed.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/detail/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

struct SceneState {
  std::vector<std::unique_ptr<Scene>> loaded;
  Scene* active = nullptr;
  // Kept apart from `loaded`, so counts, lookups by name and VisitLoadedObjects do not see it.
  std::unique_ptr<Scene> templates;
  std::vector<std::string> buildList;
  SceneManager::SceneLoader loader;
  // Build index requested for the frame's end, or -1 for none. Setting either this or pendingFile
  // resets the other, so at most one request waits.
  int pending = -1;
  std::string pendingFile;  // a scene file outside the build list requested for the frame's end
  CallbackList<Scene&> loadedListeners{"a scene-loaded listener"};
  CallbackList<Scene&> unloadedListeners{"a scene-unloaded listener"};
  CallbackList<GameObject&> movedListeners{"an object-moved listener"};
};
SceneState& State() {
  static SceneState s;
  return s;
}

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

void Notify(Scene& scene, bool loaded) {
  (loaded ? State().loadedListeners : State().unloadedListeners).Run("scene \"" + scene.name() + "\"", scene);
}

// Destroys the scene's objects with their lifecycle calls, tells the listeners, then drops the
// scene (and with it its extensions).
void UnloadNow(Scene* scene) {
  auto& s = State();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return;
  // Works from a copied list of root pointers, so the scene's own root list can shrink while its
  // objects are destroyed.
  detail::DestroyObjectsNow(scene->GetRootGameObjects());
  // Objects created by OnDestroy handlers of this scene go too, silently.
  SceneAccess::roots(*scene).clear();
  Notify(*scene, false);
  SceneAccess::SetLoaded(*scene, false);
  // Looked up again because OnDestroy handlers and listeners may have created scenes, and growth
  // of the vector invalidates the earlier iterator.
  it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  std::unique_ptr<Scene> owned = std::move(*it);
  s.loaded.erase(it);
  // The oldest remaining scene takes over: with A, B and C loaded and C active, unloading C makes
  // A active. Unloading a scene that is not active changes nothing here.
  if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
}

// Loads in two stages: the loader fills a scene that is not yet in the loaded list, and only after
// it reports success are the open scenes unloaded. buildIndex is -1 for a file outside the build
// list, which also selects the shorter error message.
bool LoadNow(const std::string& path, int buildIndex) {
  auto& s = State();
  auto scene = std::make_unique<Scene>(StemOf(path), path, buildIndex, false);
  std::string error;
  bool ok = false;
  // Must exist before the loader runs, so that it covers the objects the loader creates. It is
  // discarded on failure and flushed only once the new scene is marked loaded and active.
  detail::ActivationBatch batch;
  if (!s.loader) {
    error = "no scene loader is set (the content module sets one at start-up)";
  } else {
    try {
      // If the loader throws, this assignment never happens and ok stays false, so an exception
      // takes the same failure path as a returned false.
      ok = s.loader(*scene, error);
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown exception";
    }
  }
  if (!ok) {
    batch.Discard();
    if (buildIndex >= 0)
      Log::Errorf("CORE: could not load scene {} \"{}\": {}. The open scene stays as it was.", buildIndex, path,
                  error.empty() ? "the loader reported a failure" : error);
    else
      Log::Errorf("CORE: could not load scene \"{}\": {}. The open scene stays as it was.", path,
                  error.empty() ? "the loader reported a failure" : error);
    return false;  // the fresh scene and its never-awoken objects are dropped here
  }
  // Unload the open scenes (in reverse load order), then open the new one.
  while (!s.loaded.empty()) UnloadNow(s.loaded.back().get());
  Scene* raw = scene.get();
  SceneAccess::SetLoaded(*raw, true);
  s.loaded.push_back(std::move(scene));
  s.active = raw;
  // Runs before the loaded listeners, and after `active` is set, so code started by the flush that
  // asks for the active scene gets this one.
  batch.Flush(raw->GetRootGameObjects());
  Notify(*raw, true);
  return true;
}

}  // namespace

// ---- Scene -----------------------------------------------------------------------------------

Scene::Scene(std::string name, std::string path, int buildIndex, bool ownPhysicsWorld)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), ownPhysics_(ownPhysicsWorld) {}

Scene::~Scene() {
  // Roots are cleared explicitly first, so the extensions still exist while the objects are being
  // destroyed.
  roots_.clear();
  extensions_.clear();
}

GameObject* Scene::GetRoot(int i) const { return i >= 0 && i < rootCount() ? roots_[i].get() : nullptr; }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

// ---- SceneManager ----------------------------------------------------------------------------

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) { State().buildList = std::move(scenePaths); }
const std::vector<std::string>& SceneManager::buildList() { return State().buildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(State().buildList.size()); }

// Matches the full path or the file stem, and the first match wins: with "a/Menu.scene" and
// "b/Menu.scene" listed, "Menu" gives 0 and "b/Menu.scene" gives 1. Returns -1 when nothing
// matches.
int SceneManager::BuildIndexOf(std::string_view nameOrPath) {
  const auto& list = State().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == nameOrPath || StemOf(list[i]) == nameOrPath) return static_cast<int>(i);
  return -1;
}

void SceneManager::SetLoader(SceneLoader loader) { State().loader = std::move(loader); }

// Only records the request, replacing any earlier one. An index out of range is logged and leaves
// an earlier request standing.
void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Errorf("CORE: cannot load scene {}: the build list has {} scenes (0..{}). Nothing is loaded.", buildIndex,
                sceneCountInBuildSettings(), sceneCountInBuildSettings() - 1);
    return;
  }
  State().pending = buildIndex;
  State().pendingFile.clear();
}

void SceneManager::LoadScene(std::string_view nameOrPath) {
  int index = BuildIndexOf(nameOrPath);
  if (index < 0) {
    Log::Errorf("CORE: cannot load scene \"{}\": no scene of that name or path is in the build list.", nameOrPath);
    return;
  }
  LoadScene(index);
}

// Returns whether the load succeeded, except during a frame, where true means only that the
// request was queued and its outcome is not yet known.
bool SceneManager::LoadSceneImmediate(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Errorf("CORE: cannot load scene {}: the build list has {} scenes. Nothing is loaded.", buildIndex,
                sceneCountInBuildSettings());
    return false;
  }
  if (Engine::isInFrame()) {
    // Tearing down the open scene under the component that asked would free it mid-call.
    Log::Warningf("CORE: scene {} was asked to load immediately during a frame; it loads at the end of this frame.",
                  buildIndex);
    State().pending = buildIndex;
    State().pendingFile.clear();
    return true;
  }
  return LoadNow(State().buildList[buildIndex], buildIndex);
}

// Replaces any waiting build index. The path is not checked here; a load that fails is logged when
// the request is processed.
void SceneManager::LoadSceneFile(std::string path) {
  auto& s = State();
  s.pending = -1;
  s.pendingFile = std::move(path);
}

bool SceneManager::isLoadPending() { return State().pending >= 0 || !State().pendingFile.empty(); }
// Gives -1 while a file request waits too, so isLoadPending is the call that tells whether
// anything is pending.
int SceneManager::pendingBuildIndex() { return State().pending; }

void SceneManager::ProcessPendingLoad() {
  if (!State().pendingFile.empty()) {
    const std::string path = std::move(State().pendingFile);
    // The request is cleared before loading, so one made by a handler or listener during the load
    // is kept for the next call instead of being wiped.
    State().pendingFile.clear();
    LoadNow(path, -1);
    return;
  }
  int index = State().pending;
  if (index < 0) return;
  State().pending = -1;
  // The build list may have been replaced since the request.
  if (index >= sceneCountInBuildSettings()) {
    Log::Errorf("CORE: cannot load scene {}: the build list now has {} scenes. Nothing is loaded.", index,
                sceneCountInBuildSettings());
    return;
  }
  LoadNow(State().buildList[index], index);
}

// Never returns null at the point of choice: it falls back to the first loaded scene, or creates
// an empty "Untitled" one when none is loaded.
Scene* SceneManager::GetActiveScene() {
  auto& s = State();
  if (s.active == nullptr) {
    if (s.loaded.empty()) {
      auto scene = std::make_unique<Scene>("Untitled", "", -1, false);
      SceneAccess::SetLoaded(*scene, true);
      s.loaded.push_back(std::move(scene));
      // Set before the listeners run, so a listener that asks for the active scene gets this one
      // instead of creating another.
      s.active = s.loaded.front().get();
      Notify(*s.active, true);
      return s.active;
    }
    s.active = s.loaded.front().get();
  }
  return s.active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (scene == nullptr || !scene->isLoaded()) return false;
  State().active = scene;
  return true;
}

Scene* SceneManager::CreateScene(std::string name, bool ownPhysicsWorld) {
  auto& s = State();
  GetActiveScene();  // the first scene created at run time must not become the active one by accident
  auto scene = std::make_unique<Scene>(std::move(name), "", -1, ownPhysicsWorld);
  Scene* raw = scene.get();
  SceneAccess::SetLoaded(*raw, true);
  s.loaded.push_back(std::move(scene));
  Notify(*raw, true);
  return raw;
}

// Makes the object a root of the target scene, detaching it from any parent. An object that is
// already a root there counts as success and no listener is told.
bool SceneManager::MoveGameObjectToScene(GameObject* object, Scene* scene) {
  if (object == nullptr || !object->IsAlive()) return false;
  if (scene == nullptr || !scene->isLoaded()) {
    Log::Errorf("CORE: cannot move \"{}\" to a scene that is not loaded.", object->name());
    return false;
  }
  if (object->scene() == scene && object->parentObject() == nullptr) return true;
  // Read before detaching, because leaving an inactive parent can make the object active in its
  // hierarchy. That change is what triggers ActivateTree below, unless a batch is collecting
  // activations.
  bool wasActive = object->activeInHierarchy();
  std::unique_ptr<GameObject> owned = GameObjectAccess::Detach(*object);
  GameObjectAccess::Attach(std::move(owned), nullptr, scene);
  TransformAccess::Changed(*object->transform());
  if (!wasActive && object->activeInHierarchy() && !detail::ActivationBatch::Collecting())
    GameObjectAccess::ActivateTree(*object);
  // A listener may destroy the object; this reference turns false then, and the predicate ends the
  // run before later listeners receive it.
  Ref<GameObject> alive = object;
  State().movedListeners.RunWhile([&] { return static_cast<bool>(alive); }, "\"" + object->name() + "\"", *object);
  return true;
}

// Takes effect at once, unlike LoadScene. A null pointer or a scene not in the loaded list is
// ignored.
void SceneManager::UnloadScene(Scene* scene) { UnloadNow(scene); }

int SceneManager::sceneCount() { return static_cast<int>(State().loaded.size()); }

Scene* SceneManager::GetSceneAt(int i) {
  auto& l = State().loaded;
  return i >= 0 && i < static_cast<int>(l.size()) ? l[i].get() : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : State().loaded)
    if (s->name() == name) return s.get();
  return nullptr;
}

// Created on first use and marked dormant. It lives until UnloadAll drops it, after which the next
// call makes a new one.
Scene* SceneManager::TemplateScene() {
  auto& s = State();
  if (!s.templates) {
    s.templates = std::make_unique<Scene>("Templates", "", -1, false);
    SceneAccess::SetDormant(*s.templates, true);
  }
  return s.templates.get();
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> fn, CallbackLifetime lifetime) {
  return State().loadedListeners.Add(std::move(fn), lifetime);
}

int SceneManager::AddSceneUnloadedListener(std::function<void(Scene&)> fn, CallbackLifetime lifetime) {
  return State().unloadedListeners.Add(std::move(fn), lifetime);
}

int SceneManager::AddObjectMovedListener(std::function<void(GameObject&)> fn, CallbackLifetime lifetime) {
  return State().movedListeners.Add(std::move(fn), lifetime);
}

// Tries the three lists in turn and stops at the first that removes the id.
void SceneManager::RemoveListener(int id) {
  auto& s = State();
  if (!s.loadedListeners.Remove(id) && !s.unloadedListeners.Remove(id)) s.movedListeners.Remove(id);
}

void SceneManager::UnloadAll() {
  auto& s = State();
  s.pending = -1;
  s.pendingFile.clear();
  while (!s.loaded.empty()) UnloadNow(s.loaded.back().get());
  s.active = nullptr;
  s.templates.reset();
}

void SceneManager::ResetToStart() {
  // The listeners go first: they may hold state of whoever added them, which is gone by now.
  auto& s = State();
  s.loadedListeners.Clear();
  s.unloadedListeners.Clear();
  s.movedListeners.Clear();
  // Runs with the listener lists already empty, so these unloads notify nobody.
  UnloadAll();
  s.buildList.clear();
  s.loader = nullptr;
}

// ---- Finds -----------------------------------------------------------------------------------

namespace detail {
// A false from fn ends the whole walk, including the remaining roots and scenes. fn must not load,
// create or unload scenes or add or remove roots, since that would invalidate the loops'
// iterators.
void VisitLoadedObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
  for (auto& scene : State().loaded) {
    for (auto& root : SceneAccess::roots(*scene)) {
      bool go = true;
      // The result is stored in go as well as returned, because the outer loops need it to know
      // that the visit was cut short.
      root->VisitTree(includeInactive, [&](GameObject& o) { return go = fn(o); });
      if (!go) return;
    }
  }
}
}  // namespace detail

}  // namespace engine
