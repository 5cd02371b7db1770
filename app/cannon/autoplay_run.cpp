/*
 * Prepares an autoplay run: parses the level range, searches a scene file for a DefenceGoal
 * component, makes a temporary data folder and builds the player. MakePlayer stores the first
 * level through engine::Prefs when a range is given, so Prefs must already point at the run's data
 * folder. The temporary folder lasts only as long as its FreshDataFolder object.
 */
#include "app/cannon/autoplay_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/prefs.h"
#include "template/levels/scene_progression.h"

namespace autoplay_run {

namespace {

// Takes one to six decimal digits only, so std::stoi can neither throw nor overflow; on failure
// `out` keeps its value.
bool ReadIndex(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(text);
  return true;
}

bool HoldsDefenceGoal(const nlohmann::json& object, int depth) {
  if (depth > 64 || !object.is_object()) return false;
  if (auto c = object.find("components"); c != object.end() && c->is_array())
    for (const auto& component : *c)
      if (component.is_object() && component.value("type", std::string()) == "DefenceGoal") return true;
  if (auto children = object.find("children"); children != object.end() && children->is_array())
    for (const auto& child : *children)
      if (HoldsDefenceGoal(child, depth + 1)) return true;
  return false;
}

}  // namespace

bool IsDefenceField(const std::string& root, const std::string& path) {
  std::ifstream in(std::filesystem::path(root) / path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON comes back as a discarded value, which fails the is_object test
  // below.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return false;
  if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
    for (const auto& object : *objects)
      if (HoldsDefenceGoal(object, 0)) return true;
  return false;
}

bool ParseLevels(const std::string& text, int levelCount, int& first, int& last, std::string& error) {
  if (levelCount < 1) {
    error = "the build list has no levels";
    return false;
  }
  if (text == "all") {
    first = 1;
    last = levelCount;
    return true;
  }
  const auto dash = text.find('-');
  // "7" sets both ends to 7; "5-9" splits at the first dash. "5-", "-5" and "1-2-3" fail, since
  // one half is empty or still holds a dash. "5-x" fails with `first` already set to 5.
  const bool ok = dash == std::string::npos
                      ? ReadIndex(text, first) && ReadIndex(text, last)
                      : ReadIndex(text.substr(0, dash), first) && ReadIndex(text.substr(dash + 1), last);
  if (!ok) {
    error = fmt::format("\"{}\": expected all, a level number or a range such as 5-9", text);
    return false;
  }
  if (first < 1 || last > levelCount || first > last) {
    error = fmt::format("\"{}\": levels are 1 to {} (content/build.json), the first not after the last", text,
                        levelCount);
    return false;
  }
  return true;
}

FreshDataFolder::FreshDataFolder() {
  // mkdtemp replaces the X characters in place, so it needs a writable string; on failure path_
  // stays empty, which callers test.
  std::string pattern = (std::filesystem::temp_directory_path() / "cannon-autoplay-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

FreshDataFolder::~FreshDataFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<autoplay::Player> MakePlayer(int first, int last, bool rangeGiven) {
  autoplay::PlayerOptions options;
  options.firstLevel = first;
  options.lastLevel = last;
  options.stopOnLoss = rangeGiven;  // a proving run stops at a loss; plain autoplay tries again
  if (rangeGiven) engine::Prefs::SetInt(SceneProgression::kCurrentSceneKey, first);
  return std::make_unique<autoplay::Player>(options);
}

}  // namespace autoplay_run
