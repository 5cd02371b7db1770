#pragma once
// engine/content: the JSON scene and template loader and the content validator.
//
// Scenes and templates (prefabs) are JSON files under the project root's content/ folder (format in
// docs/content.md). The loader reads a file into a checked document (content_document.h), resolves
// its templates and ids, checks every component type and field value against the registry
// (engine/core/reflection.h), and only then creates objects, so a file that fails leaves everything
// as it was. Depends on engine/core (the registry, scenes), engine/physics and engine/render (the
// colliders and meshes of the built-in primitives, primitive_colliders.cpp) and nlohmann-json; every
// other component is reached through the registry.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_problem.h"
#include "engine/core/scene.h"

namespace engine::content {

struct SceneView;

/// Content files read once: path under the root -> the bytes read, or the reason it could not be
/// read. A check and a load given the same texts see the same bytes, whatever changes on disk
/// between the two (a live reload validates a scene and then loads exactly what it validated).
struct ContentTexts {
  std::map<std::string, std::string, std::less<>> texts;   ///< path -> the file's bytes
  std::map<std::string, std::string, std::less<>> errors;  ///< path -> why it could not be read
};

/// Loads content files into scenes. Main thread only. Paths are relative to the project root
/// (e.g. "content/scenes/level1.json"); problems name them that way.
class ContentLoader {
 public:
  /// Sets the project root (default "."), reads content/build.json into the SceneManager's build
  /// list and registers this loader as the SceneManager's loader. Returns false with every problem
  /// of the build list when it cannot be used (the build list and loader are then left unset).
  static bool Install(const std::string& root, std::vector<Problem>& problems);
  /// True when `path` is relative, does not leave the root, and (following symbolic links) names
  /// a place inside the project root; `error` says why not. Every content file read goes through it.
  static bool IsUnderRoot(const std::string& path, std::string* error);
  /// Reads one content file under the root as every content read does: the root rule first
  /// (IsUnderRoot), then the pinned texts (PinTexts) or the disk. Empty with `error` set when it
  /// cannot be read.
  static std::optional<std::string> ReadFile(const std::string& path, std::string* error);
  /// From now on, reads of a file that `texts` holds return its bytes (or its error) instead of
  /// the disk's; nullptr goes back to the disk. Main thread.
  static void PinTexts(std::shared_ptr<const ContentTexts> texts);
  /// The texts pinned now (nullptr: none).
  static std::shared_ptr<const ContentTexts> PinnedTexts();
  ///@{
  /// The project root files are read from.
  static const std::string& root();
  static void SetRoot(std::string root);
  ///@}
  /// Runs `fn` with the root set to `root` and returns what it returns, restoring the previous
  /// root afterwards (also when `fn` throws).
  template <class F>
  static auto WithRoot(const std::string& root, F fn) {
    struct Restore {
      std::string r;
      ~Restore() { SetRoot(r); }
    } restore{ContentLoader::root()};
    SetRoot(root);
    return fn();
  }

  /// Build index of a scene path; a path not in the build list is appended to it (logged), so that
  /// `--scene` can open any file.
  static int BuildIndexForScene(const std::string& path);

  /// Reads and checks the scene file at `path` (under the root), then fills `scene` with its
  /// objects. Returns every problem found; when there are any, nothing was created.
  static std::vector<Problem> LoadSceneFile(const std::string& path, Scene& scene);
  /// As LoadSceneFile, from the file's text (templates are still read from the root).
  static std::vector<Problem> LoadSceneText(std::string_view text, const std::string& file, Scene& scene);
  /// Checks a scene's text (and the templates it uses) without creating anything.
  static std::vector<Problem> CheckSceneText(std::string_view text, const std::string& file);
  /// Reads a scene's text into the view scene checks see (scene_checks.h), creating nothing.
  /// False, with the file's problems appended, when the scene does not check clean.
  static bool ReadSceneView(std::string_view text, const std::string& file, SceneView& out,
                            std::vector<Problem>& problems);
  /// Checks a template's text (and the templates it uses) without creating anything.
  static std::vector<Problem> CheckTemplateText(std::string_view text, const std::string& file);

  /// The template at `path` loaded into SceneManager::TemplateScene() (once per path; later calls
  /// return the same object while it lives). nullptr with problems appended when it cannot be used.
  static GameObject* LoadTemplate(const std::string& path, std::vector<Problem>& problems);

  /// Reads a build list's text: {"scenes": ["content/scenes/first.json", ...]}. Appends problems;
  /// `scenes` gets the paths only when there are none. Checks that each named file exists.
  static void ReadBuildList(std::string_view text, const std::string& file, std::vector<std::string>& scenes,
                            std::vector<Problem>& problems);

  /// Bounds on what a file expands to through the templates it uses, checked (by the loader and
  /// the validator alike) before anything is created: templates used inside templates at most
  /// kMaxTemplateDepth deep, objects nested at most kMaxObjectDepth levels counting the levels
  /// inside copies, and at most kMaxSceneObjects objects per scene or template, counting the
  /// objects of every copy. A file over a bound fails with a problem naming its file, the JSON
  /// path of the entry that goes over, and the bound.
  static constexpr std::size_t kMaxTemplateDepth = 32;
  static constexpr int kMaxObjectDepth = 256;
  static constexpr std::uint64_t kMaxSceneObjects = 1000000;

  /// The file name of the build list under the root.
  static constexpr std::string_view kBuildListPath = "content/build.json";
};

}  // namespace engine::content
