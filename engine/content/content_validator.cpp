#include "engine/content/content_validator.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/content/scene_checks.h"
#include "engine/core/json_util.h"

namespace engine::content {
namespace {

namespace fs = std::filesystem;

bool IsBuildList(const std::string& file) { return fs::path(file).filename() == "build.json"; }

// A scene has an "objects" array at top level; anything else is read as a template.
bool LooksLikeScene(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  return !doc.is_discarded() && doc.is_object() && doc.contains("objects");
}

void Append(ValidationReport& report, std::set<std::string>& seen, std::vector<Problem> problems) {
  for (auto& p : problems) {
    std::string key = p.ToString();
    if (seen.insert(key).second) report.problems.push_back(std::move(p));
  }
}

// Runs `fn` with the loader's root set to `root`, restoring the previous root afterwards.
template <class F>
auto WithRoot(const std::string& root, F fn) {
  std::string previous = ContentLoader::root();
  ContentLoader::SetRoot(root);
  struct Restore {
    std::string r;
    ~Restore() { ContentLoader::SetRoot(r); }
  } restore{previous};
  return fn();
}

// The registered scene checks on one scene of the build list (nothing when it does not check clean:
// its own problems are reported already).
std::vector<Problem> SceneRules(std::string_view text, const std::string& file, int buildIndex) {
  std::vector<Problem> problems;
  if (!SceneChecks::Any()) return problems;
  SceneView view;
  view.buildIndex = buildIndex;
  std::vector<Problem> ignored;
  if (!ContentLoader::ReadSceneView(text, file, view, ignored)) return problems;
  for (const SceneIssue& issue : SceneChecks::Run(view))
    problems.push_back(MakeProblem(ProblemId::SceneRule, file, issue.path, issue.message));
  return problems;
}

// Build index of each scene of the build list under root (empty when it cannot be read).
std::vector<std::string> BuildScenes(const std::string& root) {
  std::vector<std::string> scenes;
  std::string error;
  if (auto text = json_util::ReadWholeFile((fs::path(root) / ContentLoader::kBuildListPath).string(), &error)) {
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_discarded() && doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array())
      for (const auto& s : doc["scenes"]) scenes.push_back(s.is_string() ? s.get<std::string>() : std::string());
  }
  return scenes;
}

}  // namespace

ContentValidator::ContentValidator(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

std::vector<Problem> ContentValidator::CheckText(std::string_view text, const std::string& file) {
  if (IsBuildList(file)) {
    std::vector<std::string> scenes;
    std::vector<Problem> problems;
    ContentLoader::ReadBuildList(text, file, scenes, problems);
    return problems;
  }
  if (LooksLikeScene(text)) return ContentLoader::CheckSceneText(text, file);
  // Not a scene: a template, or a broken file; a broken scene file still gets its syntax error.
  return ContentLoader::CheckTemplateText(text, file);
}

ValidationReport ContentValidator::ValidateAll() const {
  return WithRoot(root_, [&] {
    ValidationReport report;
    std::set<std::string> seen;
    std::set<std::string> checked;
    auto checkFile = [&](const std::string& rel) {
      if (!checked.insert(rel).second) return;
      ++report.filesChecked;
      std::string error;
      auto text = json_util::ReadWholeFile((fs::path(root_) / rel).string(), &error);
      if (!text) {
        Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, rel, "", error)});
        return;
      }
      Append(report, seen, CheckText(*text, rel));
    };
    std::string buildList(ContentLoader::kBuildListPath);
    checkFile(buildList);
    // The scenes of the build list first, in build order, with the scene rules; then every other file.
    const std::vector<std::string> scenes = BuildScenes(root_);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      const std::string& scene = scenes[i];
      if (scene.empty() || !fs::is_regular_file(fs::path(root_) / scene) || checked.count(scene) != 0) continue;
      checkFile(scene);
      std::string error;
      if (auto text = json_util::ReadWholeFile((fs::path(root_) / scene).string(), &error))
        Append(report, seen, SceneRules(*text, scene, static_cast<int>(i)));
    }
    std::vector<std::string> rest;
    std::error_code ec;
    fs::path content = fs::path(root_) / "content";
    if (fs::is_directory(content, ec))
      for (auto it = fs::recursive_directory_iterator(content, ec); it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && it->path().extension() == ".json")
          rest.push_back(fs::relative(it->path(), root_).generic_string());
      }
    std::sort(rest.begin(), rest.end());
    for (const auto& r : rest) checkFile(r);
    return report;
  });
}

ValidationReport ContentValidator::ValidateFiles(const std::vector<std::string>& paths) const {
  return WithRoot(root_, [&] {
    ValidationReport report;
    std::set<std::string> seen;
    const std::vector<std::string> scenes = BuildScenes(root_);
    for (const auto& p : paths) {
      ++report.filesChecked;
      std::string error;
      auto text = json_util::ReadWholeFile(p, &error);
      if (!text) {
        Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, p, "", error)});
        continue;
      }
      Append(report, seen, CheckText(*text, p));
      // A scene of the build list (named as the list names it, or by its path under the root).
      for (std::size_t i = 0; i < scenes.size(); ++i) {
        std::error_code ec;
        if (!scenes[i].empty() && (scenes[i] == p || fs::equivalent(fs::path(root_) / scenes[i], p, ec)))
          Append(report, seen, SceneRules(*text, p, static_cast<int>(i)));
      }
    }
    return report;
  });
}

}  // namespace engine::content
