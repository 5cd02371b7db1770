/*
 * Turns the requested paths, or the build list when none are given, into a list of levels, then
 * reads each one's text and passes it to a single proof session shared by the whole run. The
 * session's own problems are printed first, and no level is tried unless it is ready. Each outcome
 * lands in the tally that is returned.
 */
#include "app/cannon/prove_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/content_loader.h"
#include "project/autoplay/proof_session.h"

namespace prove_run {

namespace {

namespace fs = std::filesystem;

struct Level {
  std::string name;  // as problems name it
  fs::path path;     // where it is read
};

// The files to prove: each given file, and the .json files under each given folder outside
// templates/ folders (in name order); relative paths under `base`.
std::vector<Level> Expand(const std::vector<std::string>& files, const std::string& base) {
  std::vector<Level> out;
  for (const std::string& f : files) {
    const fs::path p = fs::path(f).is_absolute() ? fs::path(f) : fs::path(base) / f;
    std::error_code ec;
    // A path that does not exist is no directory either, so it is kept as a file and Prove reports
    // it as unreadable. Files named directly skip the extension and template filters below.
    if (!fs::is_directory(p, ec)) {
      out.push_back({f, p});
      continue;
    }
    std::vector<Level> inside;
    for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      const fs::path rel = fs::relative(it->path(), p, ec);
      const std::string relText = rel.generic_string();
      // Two tests are needed because a relative path has no leading slash: "templates/a.json"
      // matches the first, "x/templates/a.json" the second, while "mytemplates/a.json" is kept.
      if (relText.rfind("templates/", 0) == 0 || relText.find("/templates/") != std::string::npos ||
          rel.filename() == "build.json")
        continue;
      inside.push_back({(fs::path(f) / rel).generic_string(), it->path()});
    }
    // Directory iteration order is unspecified; sorting each folder by itself gives repeatable
    // output and keeps the order of the arguments.
    std::sort(inside.begin(), inside.end(), [](const Level& a, const Level& b) { return a.name < b.name; });
    out.insert(out.end(), inside.begin(), inside.end());
  }
  return out;
}

bool ReadText(const fs::path& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  // An empty file counts as read, with empty text: the failed insertion marks s, not in.
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

Tally Prove(const std::string& root, const std::vector<std::string>& files, const std::string& base,
            const std::set<std::string>& broken) {
  Tally tally;
  std::vector<engine::Problem> problems;
  autoplay::ProofSession session(root, problems);
  for (const auto& p : problems) fmt::print("{}\n", p.ToString());
  if (!session.ready()) {
    // Counts once however many levels were asked for, so a run that could not start does not
    // return an all-zero tally.
    ++tally.unwinnable;
    return tally;
  }
  std::vector<Level> levels;
  if (files.empty()) {
    // The build list's levels: every scene after the first.
    const auto& list = engine::SceneManager::buildList();
    for (std::size_t i = 1; i < list.size(); ++i) levels.push_back({list[i], fs::path(root) / list[i]});
  } else {
    levels = Expand(files, base);
  }
  for (const Level& level : levels) {
    // The match is on the exact name text, and these levels enter none of the three counts.
    if (broken.count(level.name) > 0) continue;  // its problems are printed; it cannot be loaded
    std::string text;
    if (!ReadText(level.path, text)) {
      fmt::print("{}: not winnable: the file cannot be read\n", level.name);
      ++tally.unwinnable;
      continue;
    }
    // A template (no "objects" array) is no scene; its checks were the validator's.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("objects")) {
      ++tally.skipped;
      continue;
    }
    const autoplay::LevelProof proof = session.ProveText(text, level.name);
    if (proof.winnable) {
      fmt::print("{}: {}\n", level.name, proof.Summary());
      ++tally.proven;
    } else if (proof.notALevel) {
      fmt::print("{}: not a level ({}); not proven\n", level.name, proof.reason);
      ++tally.skipped;
    } else {
      fmt::print("{}: not winnable: {}\n", level.name, proof.reason);
      ++tally.unwinnable;
    }
  }
  return tally;
}

}  // namespace prove_run
