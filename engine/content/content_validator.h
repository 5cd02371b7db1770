#pragma once
// The content validator: checks the build list and every scene and template file, and returns every
// problem found (not just the first), each as `file: path: message`.

#include <string>
#include <vector>

#include "engine/core/data_problem.h"

namespace engine::content {

/// What a validation found: every problem, in file order, and how many files were read.
struct ValidationReport {
  std::vector<Problem> problems;  ///< in file order, duplicates removed
  int filesChecked = 0;
};

/// Checks content files under a project root without creating any object. Main thread only (it
/// reads the component registry).
class ContentValidator {
 public:
  /// `root`: the folder that holds content/.
  explicit ContentValidator(std::string root);

  /// content/build.json, every scene it names (each checked as a scene: a template there is a
  /// problem of the build list), and every other .json file under content/ (see CheckText for
  /// the kind). Files reached through links that leave the root, and links that loop, are
  /// problems.
  ValidationReport ValidateAll() const;
  /// Only the given files: absolute paths as given, relative ones under `base` (empty: the
  /// root); problems name them as given. A folder stands for every .json file under it (named
  /// folder/its path in the folder; a folder without one is a problem). A file named build.json
  /// is checked as a build list. A file that lies under the root is read by the loader's rule
  /// (ContentLoader::ReadFile): a link from there out of the root is a problem, as in
  /// ValidateAll; a file outside the root (a draft) is read as given.
  ValidationReport ValidateFiles(const std::vector<std::string>& paths, const std::string& base = "") const;

  /// Checks one file's text by its kind: a build list (named build.json: also the game's need
  /// for a first scene and at least one level), a scene (in a scenes/ or levels/ folder, or
  /// holding an "objects" array outside a templates/ folder) or a template; for tests and fuzzing.

  static std::vector<Problem> CheckText(std::string_view text, const std::string& file);

 private:
  std::string root_;
};

}  // namespace engine::content
