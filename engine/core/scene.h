#pragma once
// Scenes, the build list, scene loading and the scene-wide finds.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"

namespace engine {

/// Base of per-scene state that other modules hang on a scene (e.g. its physics world). Destroyed
/// when the scene is unloaded, after all of the scene's objects are gone.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
};

/// A set of root game objects, in order. Owned by SceneManager; a Scene* stays valid until the scene
/// is unloaded (a LoadScene unloads every loaded scene).
class Scene {
 public:
  /// Made by SceneManager (CreateScene, a load); game code does not construct scenes.
  Scene(std::string name, std::string path, int buildIndex, bool ownPhysicsWorld);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene's name: its file's stem ("level1"), or the name given to CreateScene.
  const std::string& name() const { return name_; }
  /// Content file path ("content/levels/level1.json"); empty for scenes created at run time.
  const std::string& path() const { return path_; }
  /// Index in the build list; -1 for scenes created at run time.
  int buildIndex() const { return buildIndex_; }
  /// True while the scene is in SceneManager's list of loaded scenes.
  bool isLoaded() const { return loaded_; }
  /// True when created with its own physics world (engine/physics then gives it a separate world,
  /// stepped only by hand); false means it uses the default world.
  bool hasOwnPhysicsWorld() const { return ownPhysics_; }
  /// True for the template store: its objects never receive lifecycle calls.
  bool isDormant() const { return dormant_; }

  /// Number of root objects.
  int rootCount() const { return static_cast<int>(roots_.size()); }
  /// Root object i in order; nullptr when out of range.
  GameObject* GetRoot(int i) const;
  /// The root objects in order (a new vector; the pointers stay valid until those objects die).
  std::vector<GameObject*> GetRootGameObjects() const;

  /// The extension of type T, or nullptr.
  template <class T>
  T* GetExtension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// Creates (replacing any previous one) the extension of type T; owned by the scene.
  template <class T, class... Args>
  T& EmplaceExtension(Args&&... args) {
    static_assert(std::is_base_of_v<SceneExtension, T>, "scene extensions derive from SceneExtension");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    extensions_[std::type_index(typeid(T))] = std::move(owned);
    return ref;
  }
  /// Destroys the extension of type T, if any.
  template <class T>
  void RemoveExtension() {
    extensions_.erase(std::type_index(typeid(T)));
  }

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Transform;
  friend struct SceneAccess;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool ownPhysics_ = false;
  bool loaded_ = false;
  bool dormant_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

/// The loaded scenes, the active scene and the build list. Main thread only.
///
/// LoadScene(i) is deferred to the end of the frame (step 8): the loader hook fills a fresh scene
/// while the open scenes stay as they are; if it fails, the fresh scene is dropped (its objects
/// never received a call) and everything stays as it was. If it succeeds, every loaded scene is
/// unloaded (each object: routines stopped, then OnDisable/OnDestroy; then the scene-unloaded
/// listeners and the extensions go), the new scene becomes the active one and its objects receive
/// Awake/OnEnable in file order, depth first; their Starts run at the next frame before any Update.
class SceneManager {
 public:
  /// Fills `scene` (name, path and build index already set; create objects with
  /// GameObject::Create(name, &scene)) from its content file. Returns false with a message in
  /// `error` on failure. Set by engine/content.
  using SceneLoader = std::function<bool(Scene& scene, std::string& error)>;

  /// Scene file paths in build order (index 0 the first scene). Set by engine/content.
  static void SetBuildList(std::vector<std::string> scenePaths);
  /// The build list (valid until the next SetBuildList) and its length.
  static const std::vector<std::string>& buildList();
  /// Number of scenes in the build list.
  static int sceneCountInBuildSettings();
  /// Build index of the scene whose name (file stem) or path is nameOrPath, or -1.
  static int BuildIndexOf(std::string_view nameOrPath);
  /// The function that fills a scene from its file (engine/content installs it).
  static void SetLoader(SceneLoader loader);

  /// Requests loading build index i at the end of this frame; the last request of a frame wins.
  /// An index outside the build list is logged and ignored.
  static void LoadScene(int buildIndex);
  /// As LoadScene(int) by scene name (file stem) or path.
  static void LoadScene(std::string_view nameOrPath);
  /// Requests loading a scene file that is not part of the build order (a play mode beside the
  /// levels) at the end of this frame: the loader fills it from `path`, it opens with build index
  /// -1, and the build list (the levels and their order) stays as it is. The last request of a
  /// frame wins, whichever kind it is; a file that does not load is logged and the open scene stays.
  static void LoadSceneFile(std::string path);
  /// Loads at once (start-up, tools and tests). Returns false (logged) when the loader failed.
  /// Called during a frame it falls back to LoadScene (logged) and returns true.
  static bool LoadSceneImmediate(int buildIndex);
  /// True while a LoadScene or LoadSceneFile request waits for the end of the frame.
  static bool isLoadPending();
  /// Build index requested for the end of this frame, or -1 (none, or a LoadSceneFile request).
  static int pendingBuildIndex();

  /// The active scene: where GameObject::Create and Instantiate put new roots. Creates an empty
  /// scene named "Untitled" when none is loaded. Never null.
  static Scene* GetActiveScene();
  /// Makes a loaded scene the active one; false when it is not loaded.
  static bool SetActiveScene(Scene* scene);
  /// Creates an empty loaded scene (not active). With ownPhysicsWorld its physics is separate from
  /// the default world and stepped only by hand. Unloaded with the others on the next LoadScene.
  static Scene* CreateScene(std::string name, bool ownPhysicsWorld = false);
  /// Moves a root object (with its subtree) to the end of scene's roots. A non-root object is
  /// detached to the root first. Returns false (logged) for a null or unloaded scene.
  static bool MoveGameObjectToScene(GameObject* object, Scene* scene);
  /// Unloads one loaded scene at once (objects destroyed as in a scene change). If it was active,
  /// the first remaining loaded scene becomes active.
  static void UnloadScene(Scene* scene);

  /// Number of loaded scenes (the template store not counted).
  static int sceneCount();
  /// Loaded scene i in load order; nullptr when out of range.
  static Scene* GetSceneAt(int i);
  /// First loaded scene with that name, or nullptr.
  static Scene* GetSceneByName(std::string_view name);
  /// The store for loaded templates (prefabs): never loaded, never unloaded by LoadScene, its
  /// objects never receive lifecycle calls and finds do not see them.
  static Scene* TemplateScene();

  /// Called with each scene that became loaded (after the Awakes of a loaded scene). Returns an id.
  /// The listeners are CallbackLists (engine/core/callback_list.h): that rule holds for changes and
  /// failures during a pass; Process listeners (the modules' own) survive Engine::Reset.
  static int AddSceneLoadedListener(std::function<void(Scene&)> fn,
                                    CallbackLifetime lifetime = CallbackLifetime::UntilReset);
  /// Called with each scene being unloaded, after its objects are destroyed and before its
  /// extensions are.
  static int AddSceneUnloadedListener(std::function<void(Scene&)> fn,
                                      CallbackLifetime lifetime = CallbackLifetime::UntilReset);
  /// Called with each object that MoveGameObjectToScene moved into another scene, after the move
  /// (its scene() is the new one). Physics uses it to move bodies and colliders between worlds.
  /// Once a listener has destroyed the object, the later ones are not called.
  static int AddObjectMovedListener(std::function<void(GameObject&)> fn,
                                    CallbackLifetime lifetime = CallbackLifetime::UntilReset);
  /// Removes a listener added by any of the three calls above; an unknown id changes nothing.
  static void RemoveListener(int id);

  /// Unloads every scene and the template store at once and forgets a pending load (tests, exit).
  /// Keeps the build list, the loader and the listeners.
  static void UnloadAll();
  /// Forgets the listeners added UntilReset (they do not see this unload), then UnloadAll, then
  /// forgets the build list and the loader (Engine::Reset).
  static void ResetToStart();

  /// Runs the pending load, if any (frame step 8; called by the frame loop).
  static void ProcessPendingLoad();
};

// ---- Finds over the active objects of the loaded scenes ----------------------------------------
//
// The engine keeps every component in a list by its exact type and every tagged object in a list by
// its tag (engine/core/find_index.cpp), so a find costs the size of what it finds, not the size of
// the scenes: the frame's own finds (event system, cameras, canvases, lights, renderers) stay flat
// however large a level grows. The scene order of a list is sorted once and kept until an object
// is moved in the hierarchy, a scene is loaded or unloaded, or the list changes.

namespace detail {
/// Visits every object of the loaded scenes in load order, roots in order, depth first; inactive
/// subtrees are skipped unless includeInactive. Stops when fn returns false.
void VisitLoadedObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn);
using ComponentTest = bool (*)(const Component&);
template <class T>
bool IsA(const Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}
/// Every component of the loaded scenes (not the template store) that passes test, active or not,
/// enabled or not, in scene order. `type` names the test (the type asked for). The list is valid
/// until the next change to components or the hierarchy.
const std::vector<Component*>& ComponentsInSceneOrder(std::type_index type, ComponentTest test);
/// What a find keeps of the ordered lists: active objects, or every one with includeInactive.
bool Findable(const GameObject& o, bool includeInactive);
template <class T>
T* As(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

/// Every component of type T on active objects of the loaded scenes, in scene order, depth first,
/// each object's components in order. Disabled components are included.
template <class T>
std::vector<T*> FindObjectsByType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : detail::ComponentsInSceneOrder(std::type_index(typeid(T)), &detail::IsA<T>))
    if (detail::Findable(*c->gameObject(), includeInactive)) out.push_back(detail::As<T>(c));
  return out;
}
/// The first of FindObjectsByType<T>(), or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Component* c : detail::ComponentsInSceneOrder(std::type_index(typeid(T)), &detail::IsA<T>))
    if (detail::Findable(*c->gameObject(), includeInactive)) return detail::As<T>(c);
  return nullptr;
}
/// Every active object with that tag in the loaded scenes (same order as FindObjectsByType).
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
/// The first active object with that tag, or nullptr.
GameObject* FindWithTag(std::string_view tag);

}  // namespace engine
