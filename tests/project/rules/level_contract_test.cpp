// The level-content contract as `cannon --validate` reports it: level 1 broken one way at a time,
// in a project root of its own (the shipped templates, a build list naming the broken level).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"
#include "tests/support/test_scenes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BrokenLevel {
  const char* name;
  std::function<void(json&)> edit;
  // Where the problem is reported: "" for the file, "@Name/rest" for "/objects/<index of the root
  // object Name>/rest" in the edited level, "@end" for its last root object.
  const char* path;
  const char* message;  // part of its message
};

std::size_t Index(const json& level, const std::string& name) {
  for (std::size_t i = 0; i < level["objects"].size(); ++i)
    if (level["objects"][i].value("name", "") == name) return i;
  throw std::runtime_error("no object " + name);
}
json& Named(json& level, const std::string& name) { return level["objects"][Index(level, name)]; }

std::string Pointer(const json& level, const std::string& path) {
  if (path.empty() || path[0] != '@') return path;
  const auto slash = path.find('/');
  const std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const std::size_t index = name == "end" ? level["objects"].size() - 1 : Index(level, name);
  return "/objects/" + std::to_string(index) + (slash == std::string::npos ? "" : path.substr(slash));
}

class LevelContract : public testing::TestWithParam<BrokenLevel> {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "content" / "levels");
    fs::create_directories(root_ / "content" / "scenes");
    // Copies, not links: the loader reads nothing that leads outside its root.
    for (const char* folder : {"templates", "audio"})
      if (fs::exists(fs::path(CANNON_SOURCE_DIR) / "content" / folder))
        fs::copy(fs::path(CANNON_SOURCE_DIR) / "content" / folder, root_ / "content" / folder,
                 fs::copy_options::recursive);
    fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content" / "scenes" / "first.json", root_ / "content/scenes/first.json");
    std::ofstream(root_ / "content" / "build.json")
        << R"({"scenes": ["content/scenes/first.json", "content/levels/broken.json"]})";
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content" / "levels" / "level1.json");
    level_ = json::parse(in);
  }
  std::vector<engine::Problem> Validate(const json& level) {
    std::ofstream(root_ / "content" / "levels" / "broken.json") << level.dump(1);
    return engine::content::ContentValidator(root_.string()).ValidateAll().problems;
  }

  test_support::TempDir temp_;
  fs::path root_ = temp_.path();
  json level_;
};

TEST_F(LevelContract, TheShippedFirstLevelKeepsIt) {
  const auto problems = Validate(level_);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
}

TEST_P(LevelContract, ReportsTheBrokenRuleAtItsPlace) {
  const BrokenLevel& c = GetParam();
  c.edit(level_);
  const std::string path = Pointer(level_, c.path);
  const auto problems = Validate(level_);
  bool found = false;
  for (const auto& p : problems) {
    EXPECT_EQ(p.file, "content/levels/broken.json") << p.ToString();
    if (p.path == path && p.message.find(c.message) != std::string::npos) found = true;
  }
  std::string all;
  for (const auto& p : problems) all += p.ToString() + "\n";
  EXPECT_TRUE(found) << "expected at \"" << path << "\": " << c.message << "\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelContract,
    testing::Values(
        BrokenLevel{"NoFinish",
                    [](json& l) { Named(l, "Geometry")["children"][0]["tag"] = "Untagged"; },
                    "", "no active object is tagged \"FinishPlatform\""},
        BrokenLevel{"InactiveFinish",
                    [](json& l) { Named(l, "Geometry")["children"][0]["active"] = false; },
                    "", "no active object is tagged \"FinishPlatform\""},
        BrokenLevel{"TwoFinishes",
                    [](json& l) {
                      json& g = Named(l, "Geometry");
                      g["children"].push_back(g["children"][0]);
                      g["children"].back().erase("id");
                    },
                    "@Geometry/children/3", "a second active object tagged \"FinishPlatform\""},
        BrokenLevel{"NoPointerSurface",
                    [](json& l) { l["objects"].erase(Index(l, "PointerSurface")); },
                    "", "no pointer surface"},
        BrokenLevel{"PointerSurfaceTooNarrow",
                    [](json& l) { Named(l, "PointerSurface")["transform"]["scale"] = {0.05, 1, 1}; },
                    "@Cannon B", "\"Cannon B\" at"},
        BrokenLevel{"FirstCannonUnset",
                    [](json& l) { Named(l, "SystemRoot")["overrides"][0]["fields"]["_currectCanonController"] = nullptr; },
                    "@SystemRoot/overrides/0/fields/_currectCanonController", "CanonManager._currectCanonController"},
        BrokenLevel{"CatchBiggerThanSuction",
                    [](json& l) {
                      Named(l, "Cannon B")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"radius", 2.0}}}});
                    },
                    "@Cannon B", "is not inside its suction volume"},
        BrokenLevel{"CatchAwayFromTheSeat",
                    [](json& l) {
                      Named(l, "Cannon C")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"center", {3, 0, 0}}}}});
                    },
                    "@Cannon C", "outside its catch volume"},
        BrokenLevel{"CannonWithoutDetector",
                    [](json& l) {
                      l["objects"].push_back({{"name", "Bare cannon"}, {"components", {{{"type", "CanonController"}}}}});
                    },
                    "@end", "has 0 catch detectors"},
        BrokenLevel{"TwoProjectiles",
                    [](json& l) {
                      json copy = Named(l, "Projectile");
                      copy.erase("id");
                      l["objects"].push_back(copy);
                    },
                    "@end", "a second projectile"},
        BrokenLevel{"NoFollowCamera",
                    [](json& l) { l["objects"].erase(Index(l, "Main Camera")); },
                    "", "no follow camera"},
        BrokenLevel{"SecondSystemRoot",
                    [](json& l) { l["objects"].push_back({{"name", "Extra"}, {"components", {{{"type", "MonoDI"}}}}}); },
                    "@end", "a second object with MonoDI"},
        BrokenLevel{"WindZoneWithoutArea",
                    [](json& l) {
                      l["objects"].push_back({{"name", "Gust"}, {"tag", "WindZone"},
                                              {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
                    },
                    "@end", "has no WindArea"}),
    [](const testing::TestParamInfo<BrokenLevel>& info) { return info.param.name; });

}  // namespace
