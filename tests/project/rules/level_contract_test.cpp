// The level-content contract as `cannon --validate` reports it: level 1 broken one way at a time,
// in a project root of its own (the shipped templates, a build list naming the broken level).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One row of the table: an edit that breaks the level and the problem it must lead to. Path,
// message and rule have to match together in one reported problem.
struct BrokenLevel {
  const char* name;
  // Gets the freshly parsed level 1 and changes it in place.
  std::function<void(json&)> edit;
  const char* path;     // JSON pointer of the problem ("" for the file); "{Name}" stands for the
                        // entry of the object named Name, "{last}" for the last entry
  const char* message;  // part of its message
  const char* rule;     // the rule's stable id
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BrokenLevel& c, std::ostream* os) { *os << c.name; }

// Searches top-level objects only and returns a reference into the level, so an edit through it
// changes the level itself. Adding to the objects list can move its elements, so don't use the
// reference after such a push.
json& Named(json& level, const std::string& name) {
  for (json& o : level["objects"])
    if (o.value("name", "") == name) return o;
  // An object renamed in level1.json ends the case with its name in the error, instead of an edit
  // that changes nothing.
  throw std::runtime_error("no object " + name);
}

// Removes the first object of that name and returns at once, as the entries behind it have moved
// down by one. That is why Where must work on the edited level.
void Erase(json& level, const std::string& name) {
  auto& objects = level["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i].value("name", "") == name) return objects.erase(i);
  throw std::runtime_error("no object " + name);
}

// The case's path with its object placeholders replaced by JSON pointers into the edited level.
std::string Where(const std::string& path, const json& level) {
  // A path without a placeholder, such as "" or one starting with "/objects/0", is returned as it
  // is.
  const auto open = path.find('{');
  if (open == std::string::npos) return path;
  const auto close = path.find('}', open);
  const std::string name = path.substr(open + 1, close - open - 1);
  const auto& objects = level["objects"];
  // The right answer for "{last}", the place where an edit's push_back puts its new object.
  std::size_t index = objects.size() - 1;
  if (name != "last") {
    // Starts one past the end, so a name that isn't found gives a pointer to no entry, which then
    // shows in the failure text as the expected place.
    index = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i].value("name", "") == name) { index = i; break; }
  }
  // With Geometry at index 4, "{Geometry}/children/3" becomes "/objects/4" followed by
  // "/children/3".
  return path.substr(0, open) + "/objects/" + std::to_string(index) + path.substr(close + 1);
}

// Builds a small project root for each test, holding only what the validator needs, and removes it
// afterwards. The level is kept in memory in level_ and reaches the disk when Validate is called.
class LevelContract : public testing::TestWithParam<BrokenLevel> {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    root_ = fs::temp_directory_path() / ("cannon_contract_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, since the copies
    // below expect a fresh folder.
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "levels");
    fs::create_directories(root_ / "content" / "scenes");
    // A copy, not a link: links that lead out of the project root are refused.
    for (const char* folder : {"templates", "audio"}) {
      const fs::path from = fs::path(CANNON_SOURCE_DIR) / "content" / folder;
      if (fs::exists(from)) fs::copy(from, root_ / "content" / folder, fs::copy_options::recursive);
    }
    // Needed because the build list written next names this scene as well as the broken level.
    fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content" / "scenes" / "first.json", root_ / "content/scenes/first.json");
    // The temporary stream closes at the end of the statement, so the list is complete on disk
    // before anything reads it.
    std::ofstream(root_ / "content" / "build.json")
        << R"({"scenes": ["content/scenes/first.json", "content/levels/broken.json"]})";
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content" / "levels" / "level1.json");
    level_ = json::parse(in);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes the level under the name the build list uses and validates the whole root. The result
  // therefore holds problems from any of its files, not just this level.
  std::vector<engine::Problem> Validate(const json& level) {
    std::ofstream(root_ / "content" / "levels" / "broken.json") << level.dump(1);
    return engine::content::ContentValidator(root_.string()).ValidateAll().problems;
  }

  fs::path root_;
  json level_;
};

// The baseline for the table: the unedited level gives no problem at all, so what a case reports
// comes from its edit.
TEST_F(LevelContract, TheShippedFirstLevelKeepsIt) {
  const auto problems = Validate(level_);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
}

TEST_P(LevelContract, ReportsTheBrokenRuleAtItsPlace) {
  const BrokenLevel& c = GetParam();
  c.edit(level_);
  const auto problems = Validate(level_);
  // Resolved after the edit, because erasing or adding objects changes the indices.
  const std::string where = Where(c.path, level_);
  bool found = false;
  for (const auto& p : problems) {
    // A problem in another file fails the case, as the edit touches only the level. Further
    // problems within the level are accepted, since one edit may break several rules.
    EXPECT_EQ(p.file, "content/levels/broken.json") << p.ToString();
    // Path, message and rule are compared on the same problem; three partial matches spread over
    // different problems don't count.
    if (p.path == where && p.message.find(c.message) != std::string::npos && p.rule == c.rule) found = true;
  }
  std::string all;
  // Collects the full report so a failed case shows what was found instead.
  for (const auto& p : problems) all += p.ToString() + "\n";
  EXPECT_TRUE(found) << "expected at \"" << where << "\" (" << c.rule << "): " << c.message << "\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelContract,
    testing::Values(
        BrokenLevel{"NoFinish",
                    [](json& l) { Named(l, "Geometry")["children"][0]["tag"] = "Untagged"; },
                    "", "no active object is tagged \"FinishPlatform\"", "one-finish"},
        BrokenLevel{"InactiveFinish",
                    [](json& l) { Named(l, "Geometry")["children"][0]["active"] = false; },
                    "", "no active object is tagged \"FinishPlatform\"", "one-finish"},
        BrokenLevel{"TwoFinishes",
                    [](json& l) {
                      json& g = Named(l, "Geometry");
                      // Copies the finish platform to the end of the children, where it becomes
                      // index 3, the place the case expects.
                      g["children"].push_back(g["children"][0]);
                      // Leaves the copy without the original's id, so the second finish is the
                      // only thing wrong.
                      g["children"].back().erase("id");
                    },
                    "{Geometry}/children/3", "a second active object tagged \"FinishPlatform\"", "one-finish"},
        BrokenLevel{"NoPointerSurface",
                    [](json& l) { Erase(l, "PointerSurface"); },
                    "", "no pointer surface", "pointer-surface"},
        BrokenLevel{"PointerSurfaceTooNarrow",
                    [](json& l) { Named(l, "PointerSurface")["transform"]["scale"] = {0.05, 1, 1}; },
                    "{Cannon B}", "\"Cannon B\" at", "pointer-surface"},
        BrokenLevel{"FirstCannonUnset",
                    [](json& l) { Named(l, "SystemRoot")["overrides"][0]["fields"]["_currectCanonController"] = nullptr; },
                    "/objects/0/overrides/0/fields/_currectCanonController", "CanonManager._currectCanonController",
                    "required-references"},
        BrokenLevel{"CatchBiggerThanSuction",
                    [](json& l) {
                      // Added behind the cannon's existing overrides, which stay in force; only
                      // the radius of its catch sphere changes.
                      Named(l, "Cannon B")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"radius", 2.0}}}});
                    },
                    "{Cannon B}", "is not inside its suction volume", "cannon-catch"},
        BrokenLevel{"CatchAwayFromTheSeat",
                    [](json& l) {
                      // Moves the catch sphere 3 units along x and leaves its size alone, so this
                      // case is about where the volume lies rather than how big it is.
                      Named(l, "Cannon C")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"center", {3, 0, 0}}}}});
                    },
                    "{Cannon C}", "outside its catch volume", "cannon-catch"},
        BrokenLevel{"CannonWithoutDetector",
                    [](json& l) {
                      // Built from a bare component and no template, so it brings no catch
                      // detector along.
                      l["objects"].push_back({{"name", "Bare cannon"}, {"components", {{{"type", "CanonController"}}}}});
                    },
                    "{last}", "has 0 catch detectors", "cannon-catch"},
        BrokenLevel{"TwoProjectiles",
                    [](json& l) {
                      // A copy by value, since pushing a reference into the list that owns it
                      // would also strip the id from the original.
                      json copy = Named(l, "Projectile");
                      copy.erase("id");
                      l["objects"].push_back(copy);
                    },
                    "{last}", "a second projectile", "single-parts"},
        BrokenLevel{"NoFollowCamera",
                    [](json& l) { Erase(l, "Main Camera"); },
                    "", "no follow camera", "single-parts"},
        BrokenLevel{"SecondSystemRoot",
                    [](json& l) { l["objects"].push_back({{"name", "Extra"}, {"components", {{{"type", "MonoDI"}}}}}); },
                    "{last}", "a second object with MonoDI", "system-root"},
        BrokenLevel{"WindZoneWithoutArea",
                    [](json& l) {
                      // The tag marks it as a wind zone and the trigger is there, which leaves the
                      // lacking WindArea as the fault.
                      l["objects"].push_back({{"name", "Gust"}, {"tag", "WindZone"},
                                              {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
                    },
                    "{last}", "has no WindArea", "wind-zone-area"},
        BrokenLevel{"ReferenceBallWithoutTheProjectilesBounce",
                    [](json& l) {
                      // Replaces the whole overrides list with a single entry. The extra pair of
                      // braces makes it an array holding one object.
                      Named(l, "ReferenceBall")["overrides"] = {
                          {{"object", ""}, {"component", "SphereCollider"}, {"fields", {{"restitution", 0}}}}};
                    },
                    "{ReferenceBall}", "has restitution 0 on its sphere", "reference-ball-material"},
        BrokenLevel{"ReferenceBallOnIce",
                    [](json& l) {
                      Named(l, "ReferenceBall")["overrides"] = {
                          {{"object", ""}, {"component", "SphereCollider"}, {"fields", {{"friction", 0}}}}};
                    },
                    "{ReferenceBall}", "has friction 0 on its sphere", "reference-ball-material"}),
    [](const testing::TestParamInfo<BrokenLevel>& info) { return info.param.name; });

}  // namespace
