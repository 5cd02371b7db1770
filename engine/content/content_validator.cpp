#include "engine/content/content_validator.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "engine/content/data_files.h"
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

enum class Kind { Scene, Template, ByContent };

// Files in a scenes/ or levels/ folder are scenes and files in a templates/ folder templates,
// whatever they hold (a scene "{}" is a broken scene, not an empty template); elsewhere the
// content decides.
Kind KindByFolder(const std::string& file) {
  Kind kind = Kind::ByContent;
  for (const auto& part : fs::path(file).parent_path()) {
    if (part == "scenes" || part == "levels") kind = Kind::Scene;
    if (part == "templates") kind = Kind::Template;
  }
  return kind;
}

// The game needs the first scene and at least one level (template/levels/scene_progression.cpp).
void CheckBuildListSize(std::string_view text, const std::string& file, std::vector<Problem>& problems) {
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) return;
  if (doc["scenes"].size() == 1)
    problems.push_back(MakeProblem(ProblemId::OutOfRange, file, "/scenes", "a build list of 1 scene",
                                   "the first scene and at least one level (2 or more scenes)"));
}

void Append(ValidationReport& report, std::set<std::string>& seen, std::vector<Problem> problems) {
  for (auto& p : problems) {
    std::string key = p.ToString();
    if (seen.insert(key).second) report.problems.push_back(std::move(p));
  }
}

// The .json files under the folder `dir`, sorted, each named `name` / its path under `dir`. Links
// are not followed into folders; an entry that cannot be examined (a link that loops) is reported,
// and a folder that cannot be listed is reported and gives nothing (std::nullopt), not a throw.
std::optional<std::vector<std::string>> JsonFilesUnder(const fs::path& dir, const fs::path& name,
                                                       ValidationReport& report, std::set<std::string>& seen) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::error_code typeError;
    const bool regular = it->is_regular_file(typeError);
    // The link's own place, not its target's.
    const std::string file = (name / it->path().lexically_relative(dir)).generic_string();
    if (typeError) {
      Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, file, "", typeError.message())});
      continue;
    }
    if (regular) files.push_back(file);
  }
  if (ec) {
    Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, name.generic_string(), "", "cannot list the folder: " + ec.message())});
    return std::nullopt;
  }
  std::sort(files.begin(), files.end());
  return files;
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
  for (const SceneIssue& issue : SceneChecks::Run(view)) {
    problems.push_back(MakeProblem(ProblemId::SceneRule, file, issue.path, issue.message));
    problems.back().rule = issue.rule;
  }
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

// Reads a file named to ValidateFiles at `at`. One that lies under the root (by its place, before
// links are followed) is read by the loader's rule, as the game would read it: a link from there
// out of the root is refused. One elsewhere (a draft outside the project) is read as given.
std::optional<std::string> ReadNamedFile(const std::string& root, const fs::path& at, std::string* error) {
  std::error_code ec;
  const fs::path where = fs::absolute(at, ec).lexically_normal();
  std::vector<fs::path> roots{fs::absolute(root, ec).lexically_normal()};
  if (fs::path real = fs::weakly_canonical(root, ec); !ec) roots.push_back(real);
  for (fs::path r : roots) {
    if (!r.has_filename()) r = r.parent_path();  // "/a/b/" is "/a/b"
    const fs::path rel = where.lexically_relative(r);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return ContentLoader::ReadFile(rel.generic_string(), error);
  }
  return json_util::ReadWholeFile(at.string(), error);
}

}  // namespace

ContentValidator::ContentValidator(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

std::vector<Problem> ContentValidator::CheckText(std::string_view text, const std::string& file) {
  if (IsBuildList(file)) {
    std::vector<std::string> scenes;
    std::vector<Problem> problems;
    ContentLoader::ReadBuildList(text, file, scenes, problems);
    CheckBuildListSize(text, file, problems);
    return problems;
  }
  if (DataFiles::IsDataFile(file)) return DataFiles::CheckText(text, file);
  const Kind kind = KindByFolder(file);
  if (kind == Kind::Scene || (kind == Kind::ByContent && LooksLikeScene(text)))
    return ContentLoader::CheckSceneText(text, file);
  // Not a scene: a template, or a broken file; a broken scene file still gets its syntax error.
  return ContentLoader::CheckTemplateText(text, file);
}

ValidationReport ContentValidator::ValidateAll() const {
  return ContentLoader::WithRoot(root_, [&] {
    ValidationReport report;
    std::set<std::string> seen;
    std::set<std::string> checked;
    // Reads a file under the root as the loader would (links that leave the root refused).
    auto read = [&](const std::string& rel) -> std::optional<std::string> {
      std::string error;
      std::optional<std::string> text;
      text = ContentLoader::ReadFile(rel, &error);
      if (!text) Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, rel, "", error)});
      return text;
    };
    auto checkFile = [&](const std::string& rel) {
      if (!checked.insert(rel).second) return;
      ++report.filesChecked;
      if (auto text = read(rel)) Append(report, seen, CheckText(*text, rel));
    };
    std::string buildList(ContentLoader::kBuildListPath);
    checkFile(buildList);
    // The scenes of the build list first, in build order, each as a scene (the game opens them
    // so) with the scene rules, then every other file.
    const std::vector<std::string> scenes = BuildScenes(root_);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      const std::string& scene = scenes[i];
      std::error_code ec;
      if (scene.empty() || !fs::is_regular_file(fs::path(root_) / scene, ec)) continue;
      if (!checked.insert(scene).second) continue;
      ++report.filesChecked;
      auto sceneText = read(scene);
      if (!sceneText) continue;
      if (!LooksLikeScene(*sceneText) && KindByFolder(scene) != Kind::Scene) {
        Append(report, seen,
               {MakeProblem(ProblemId::MissingScene, buildList, JsonPointerJoin("/scenes", i), scene,
                            "it is not a scene (no \"objects\" array; a template cannot be opened as a scene)")});
        Append(report, seen, CheckText(*sceneText, scene));
      } else {
        Append(report, seen, ContentLoader::CheckSceneText(*sceneText, scene));
        Append(report, seen, SceneRules(*sceneText, scene, static_cast<int>(i)));
      }
    }
    // Every other .json file under content/.
    std::vector<std::string> rest;
    std::error_code ec;
    const fs::path content = fs::path(root_) / "content";
    if (fs::is_directory(content, ec)) rest = JsonFilesUnder(content, "content", report, seen).value_or(std::vector<std::string>{});
    for (const auto& r : rest) checkFile(r);
    return report;
  });
}

ValidationReport ContentValidator::ValidateFiles(const std::vector<std::string>& paths, const std::string& base) const {
  return ContentLoader::WithRoot(root_, [&] {
    ValidationReport report;
    std::set<std::string> seen;
    const std::vector<std::string> scenes = BuildScenes(root_);
    auto place = [&](const std::string& p) {
      return fs::path(p).is_absolute() ? fs::path(p) : fs::path(base.empty() ? root_ : base) / p;
    };
    // A folder stands for every .json file under it.
    std::vector<std::string> files;
    for (const auto& p : paths) {
      std::error_code ec;
      const fs::path at = place(p);
      if (!fs::is_directory(at, ec)) {
        files.push_back(p);
        continue;
      }
      const std::optional<std::vector<std::string>> inside = JsonFilesUnder(at, p, report, seen);
      if (!inside) continue;  // reported: the folder cannot be listed
      if (inside->empty())
        Append(report, seen, {MakeProblem(ProblemId::FileUnreadable, p, "", "the folder holds no .json file")});
      files.insert(files.end(), inside->begin(), inside->end());
    }
    for (const auto& p : files) {
      ++report.filesChecked;
      std::string error;
      const fs::path at = place(p);
      auto text = ReadNamedFile(root_, at, &error);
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
