/*
 * Notices changes to one scene or to the templates it reaches, and validates the scene again when
 * there are some. Watch chooses the scene and records a stamp of time and size per file. Each Poll
 * compares those stamps with the disk and, on a difference, rebuilds the set and validates.
 * Nothing is loaded here: the outcome tells the caller whether to reload, and the problems found
 * are kept.
 */
#include "engine/content/scene_watch.h"

#include <filesystem>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"
#include "engine/core/json_util.h"

namespace engine::content {

namespace fs = std::filesystem;

namespace {

// Gathers string values under a "template" key at any depth. Repeats are kept, and TemplatesOf
// drops them.
void CollectTemplates(const nlohmann::json& v, std::vector<std::string>& out) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "template" && it.value().is_string()) out.push_back(it.value().get<std::string>());
      else CollectTemplates(it.value(), out);
    }
  } else if (v.is_array()) {
    for (const auto& e : v) CollectTemplates(e, out);
  }
}

}  // namespace

SceneWatch::SceneWatch(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

std::vector<std::string> SceneWatch::TemplatesOf(const std::string& root, const std::string& file) {
  std::vector<std::string> order;
  // Starting with the file itself keeps it out of the result, and templates that name each other
  // in a circle still end the loop.
  std::set<std::string> seen{file};
  std::vector<std::string> todo{file};
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    std::string error;
    auto text = json_util::ReadWholeFile((fs::path(root) / next).string(), &error);
    if (!text) continue;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) continue;
    std::vector<std::string> named;
    CollectTemplates(doc, named);
    for (const std::string& t : named)
      if (seen.insert(t).second) {
        // Listed before it is read, so a template that is missing or does not parse is still
        // watched and its repair is noticed.
        order.push_back(t);
        todo.push_back(t);
      }
  }
  return order;
}

SceneWatch::Stamp SceneWatch::StampOf(const std::string& file) const {
  std::error_code ec;
  const fs::path p = fs::path(root_) / file;
  Stamp s;
  const auto time = fs::last_write_time(p, ec);
  if (ec) return s;  // missing or unreadable: a stamp of its own, so its return is a change
  s.time = static_cast<std::int64_t>(time.time_since_epoch().count());
  const auto size = fs::file_size(p, ec);
  s.size = ec ? -1 : static_cast<std::int64_t>(size);
  return s;
}

void SceneWatch::Restamp() {
  // Clearing first drops templates the scene no longer uses.
  stamps_.clear();
  stamps_[scene_] = StampOf(scene_);
  for (const std::string& t : TemplatesOf(root_, scene_)) stamps_[t] = StampOf(t);
}

void SceneWatch::Watch(const std::string& scenePath) {
  scene_ = scenePath;
  problems_.clear();
  Restamp();
}

std::vector<std::string> SceneWatch::files() const {
  std::vector<std::string> out{scene_};
  for (const auto& [file, stamp] : stamps_)
    if (file != scene_) out.push_back(file);
  return out;
}

SceneWatch::Outcome SceneWatch::Poll() {
  if (scene_.empty()) return Outcome::Unchanged;
  bool changed = false;
  for (const auto& [file, stamp] : stamps_)
    if (!(StampOf(file) == stamp)) changed = true;
  if (!changed) return Outcome::Unchanged;
  // Stamping before validating means a file written during validation differs from its stamp at
  // the next Poll. It also means a broken scene is reported once, then counts as unchanged until
  // another edit.
  Restamp();  // the scene may now use other templates
  ValidationReport report = ContentValidator(root_).ValidateFiles({(fs::path(root_) / scene_).string()});
  problems_ = std::move(report.problems);
  return problems_.empty() ? Outcome::Reload : Outcome::Broken;
}

}  // namespace engine::content
