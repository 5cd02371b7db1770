#pragma once
// Game data files: JSON files under a content/ data/ folder that are neither scenes nor templates
// (star thresholds, shop prices, a reward table). Each names its kind in a top-level "format"
// member; a module registers the rules of each kind (ENGINE_DATA_FILE), and both the validator and
// the game's own reader run them, so a file the game would refuse is a validation problem too.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/data_problem.h"

namespace engine::content {

/// Appends the problems of one parsed data file (its "format" already matched).
using DataFileCheck = std::function<void(const nlohmann::json& doc, const std::string& file, std::vector<Problem>& problems)>;

/// Process-wide table of data file kinds, filled during static initialisation; read-only afterwards.
class DataFiles {
 public:
  /// Adds the rules of the kind named `format`. Returns true (for a file-scope constant).
  static bool Add(std::string format, DataFileCheck check);
  /// True when a file lives in a data/ folder (its kind then comes from its "format").
  static bool IsDataFile(const std::string& file);
  /// Checks a data file's text: JSON syntax, a "format" naming a registered kind, that kind's rules.
  static std::vector<Problem> CheckText(std::string_view text, const std::string& file);
  /// Parses and checks the text as a file of kind `format`. The document when it has no problem;
  /// otherwise nullopt, with every problem appended.
  static std::optional<nlohmann::json> Read(std::string_view text, const std::string& file, std::string_view format,
                                            std::vector<Problem>& problems);
  /// As Read, from the file at `path` under the content root (ContentLoader::root()).
  static std::optional<nlohmann::json> Load(const std::string& path, std::string_view format,
                                            std::vector<Problem>& problems);
};

}  // namespace engine::content

#define ENGINE_DATA_FILE_CAT2(a, b) a##b
#define ENGINE_DATA_FILE_CAT(a, b) ENGINE_DATA_FILE_CAT2(a, b)
/// At file scope: `ENGINE_DATA_FILE("cannon-stars", [](const nlohmann::json& doc, ...) {...});`
#define ENGINE_DATA_FILE(Format, ...)                                     \
  static const bool ENGINE_DATA_FILE_CAT(engine_data_file_, __LINE__) = \
      ::engine::content::DataFiles::Add(Format, __VA_ARGS__)
