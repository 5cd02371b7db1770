/*
 * Notices when a scene file, or a template it uses directly or through other templates, changes on
 * disk, and validates the new state. Watch records a stamp for each file; Poll compares the stamps
 * with the disk and, on a difference, reads the files again and runs the validator on exactly
 * those bytes. The same bytes stay in texts_ for whoever reloads the scene. Until Watch has named
 * a scene, Poll reports Unchanged.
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

std::shared_ptr<ContentTexts> SceneWatch::Restamp() {
  stamps_.clear();
  auto texts = std::make_shared<ContentTexts>();
  ContentLoader::WithRoot(root_, [&] {
    std::vector<std::string> todo{scene_};
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      // Visiting each path once also ends the walk when templates use each other in a circle.
      if (stamps_.count(next) != 0) continue;
      // Stamped before it is read: a write after the read is a change at the next poll.
      stamps_[next] = StampOf(next);
      std::string error;
      auto text = ContentLoader::ReadFile(next, &error);
      if (!text) {
        // The stamp stays although the read failed, so the file's later appearance counts as a
        // change.
        texts->errors[next] = error;
        continue;
      }
      nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
      texts->texts[next] = std::move(*text);
      // Broken JSON keeps its text for the validator to report but names no templates; mending the
      // file changes its stamp, and the next walk finds them again.
      if (doc.is_discarded()) continue;
      std::vector<std::string> named;
      CollectTemplates(doc, named);
      for (auto it = named.rbegin(); it != named.rend(); ++it) todo.push_back(*it);
    }
  });
  return texts;
}

void SceneWatch::Watch(const std::string& scenePath) {
  scene_ = scenePath;
  problems_.clear();
  texts_.reset();
  // Only sets the baseline: nothing is validated, and texts_ stays null until a poll sees a
  // change.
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
  // A broken scene yields Broken once; later polls say Unchanged, with problems_ kept, until a
  // file changes again.
  if (!changed) return Outcome::Unchanged;
  // Read once (the scene may now use other templates), then those bytes are what is validated.
  std::shared_ptr<const ContentTexts> texts = Restamp();
  const std::shared_ptr<const ContentTexts> pinned = ContentLoader::PinnedTexts();
  ContentLoader::PinTexts(texts);
  // With the root as base the scene lies under the root, so the validator reads it through
  // ContentLoader::ReadFile and gets the pinned bytes.
  ValidationReport report = ContentValidator(root_).ValidateFiles({scene_}, root_);
  ContentLoader::PinTexts(pinned);
  problems_ = std::move(report.problems);
  texts_ = std::move(texts);
  return problems_.empty() ? Outcome::Reload : Outcome::Broken;
}

}  // namespace engine::content
