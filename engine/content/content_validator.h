#pragma once
// The content validator: checks the build list and every scene and template file, and returns every
// problem found (not just the first), each as `file: path: message`.

#include <string>
#include <vector>

#include "engine/core/data_problem.h"

namespace engine::content {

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

  /// content/build.json, every scene it names, and every other .json file under content/ (a file
  /// with an "objects" array is a scene, any other a template).
  ValidationReport ValidateAll() const;
  /// Only the given files (paths as given, read relative to the current folder); a file named
  /// build.json is checked as a build list.
  ValidationReport ValidateFiles(const std::vector<std::string>& paths) const;

  /// Checks one file's text by its kind (scene, template or build list); for tests and fuzzing.
  static std::vector<Problem> CheckText(std::string_view text, const std::string& file);

 private:
  std::string root_;
};

}  // namespace engine::content
