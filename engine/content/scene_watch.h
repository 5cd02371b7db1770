#pragma once
// Live reload for level designers: watches a scene file and every template it uses (directly or
// through other templates) by modification time and size, and on a change says whether the scene
// can be reloaded (it validates clean) or not (the validator's problems, to show until fixed).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/data_problem.h"

namespace engine::content {

/// Watches one scene file and every template it uses; Poll says whether anything changed and, if so,
/// whether the scene validates. Reads files only when their time or size changed. Main thread only.
class SceneWatch {
 public:
  /// `root`: the project root that holds content/.
  explicit SceneWatch(std::string root);

  /// Watches `scenePath` (relative to the root) and the templates it uses, as they are now.
  void Watch(const std::string& scenePath);
  const std::string& scene() const { return scene_; }

  enum class Outcome {
    Unchanged,  ///< no watched file changed since the last poll (a broken scene stays broken)
    Reload,     ///< something changed and the scene validates clean: reload it
    Broken,     ///< something changed and the scene does not validate: keep the running one
  };
  /// Looks at the watched files. On a change it reads the scene and every template it uses once
  /// (by the loader's root rule: a link out of the root is a problem) and validates those bytes
  /// (the build list's rules included); problems() holds what it found, texts() what it read.
  Outcome Poll();
  /// The files the last changed poll read and validated, for loading exactly those bytes
  /// (ContentLoader::PinTexts); nullptr before the first change.
  std::shared_ptr<const ContentTexts> texts() const { return texts_; }
  /// The problems of the last validation (empty after a clean one).
  const std::vector<Problem>& problems() const { return problems_; }
  /// True while the last validation found problems.
  bool broken() const { return !problems_.empty(); }
  /// The watched files (the scene first), relative to the root.
  std::vector<std::string> files() const;

 private:
  struct Stamp {
    std::int64_t time = -1;
    std::int64_t size = -1;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp StampOf(const std::string& file) const;
  // Stamps the scene and every template it uses, each just before reading it; returns what was read.
  std::shared_ptr<ContentTexts> Restamp();

  std::string root_;
  std::string scene_;
  std::map<std::string, Stamp> stamps_;
  std::vector<Problem> problems_;
  std::shared_ptr<const ContentTexts> texts_;
};

}  // namespace engine::content
