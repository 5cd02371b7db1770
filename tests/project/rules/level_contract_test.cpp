// The level-content contract as `cannon --validate` reports it: level 1 broken one way at a time,
// in a project root of its own (the shipped templates, a build list naming the broken level).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BrokenLevel {
  const char* name;
  std::function<void(json&)> edit;
  const char* path;     // JSON pointer of the problem ("" for the file)
  const char* message;  // part of its message
};

json& Named(json& level, const std::string& name) {
  for (json& o : level["objects"])
    if (o.value("name", "") == name) return o;
  throw std::runtime_error("no object " + name);
}

class LevelContract : public testing::TestWithParam<BrokenLevel> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("cannon_contract_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "levels");
    fs::create_directories(root_ / "content" / "scenes");
    fs::create_directory_symlink(fs::path(CANNON_SOURCE_DIR) / "content" / "templates", root_ / "content" / "templates");
    fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content" / "scenes" / "first.json", root_ / "content/scenes/first.json");
    std::ofstream(root_ / "content" / "build.json")
        << R"({"scenes": ["content/scenes/first.json", "content/levels/broken.json"]})";
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content" / "levels" / "level1.json");
    level_ = json::parse(in);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<engine::Problem> Validate(const json& level) {
    std::ofstream(root_ / "content" / "levels" / "broken.json") << level.dump(1);
    return engine::content::ContentValidator(root_.string()).ValidateAll().problems;
  }

  fs::path root_;
  json level_;
};

TEST_F(LevelContract, TheShippedFirstLevelKeepsIt) {
  const auto problems = Validate(level_);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
}

TEST_P(LevelContract, ReportsTheBrokenRuleAtItsPlace) {
  const BrokenLevel& c = GetParam();
  c.edit(level_);
  const auto problems = Validate(level_);
  bool found = false;
  for (const auto& p : problems) {
    EXPECT_EQ(p.file, "content/levels/broken.json") << p.ToString();
    if (p.path == c.path && p.message.find(c.message) != std::string::npos) found = true;
  }
  std::string all;
  for (const auto& p : problems) all += p.ToString() + "\n";
  EXPECT_TRUE(found) << "expected at \"" << c.path << "\": " << c.message << "\ngot:\n" << all;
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
                    "/objects/5/children/3", "a second active object tagged \"FinishPlatform\""},
        BrokenLevel{"NoPointerSurface",
                    [](json& l) { l["objects"].erase(10); },
                    "", "no pointer surface"},
        BrokenLevel{"PointerSurfaceTooNarrow",
                    [](json& l) { Named(l, "PointerSurface")["transform"]["scale"] = {0.05, 1, 1}; },
                    "/objects/7", "\"Cannon B\" at"},
        BrokenLevel{"FirstCannonUnset",
                    [](json& l) { Named(l, "SystemRoot")["overrides"][0]["fields"]["_currectCanonController"] = nullptr; },
                    "/objects/0/overrides/0/fields/_currectCanonController", "CanonManager._currectCanonController"},
        BrokenLevel{"CatchBiggerThanSuction",
                    [](json& l) {
                      Named(l, "Cannon B")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"radius", 2.0}}}});
                    },
                    "/objects/7", "is not inside its suction volume"},
        BrokenLevel{"CatchAwayFromTheSeat",
                    [](json& l) {
                      Named(l, "Cannon C")["overrides"].push_back(
                          {{"object", "Catch"}, {"component", "SphereCollider"}, {"fields", {{"center", {3, 0, 0}}}}});
                    },
                    "/objects/8", "outside its catch volume"},
        BrokenLevel{"CannonWithoutDetector",
                    [](json& l) {
                      l["objects"].push_back({{"name", "Bare cannon"}, {"components", {{{"type", "CanonController"}}}}});
                    },
                    "/objects/12", "has 0 catch detectors"},
        BrokenLevel{"TwoProjectiles",
                    [](json& l) {
                      json copy = Named(l, "Projectile");
                      copy.erase("id");
                      l["objects"].push_back(copy);
                    },
                    "/objects/12", "a second projectile"},
        BrokenLevel{"NoFollowCamera",
                    [](json& l) { l["objects"].erase(1); },
                    "", "no follow camera"},
        BrokenLevel{"SecondSystemRoot",
                    [](json& l) { l["objects"].push_back({{"name", "Extra"}, {"components", {{{"type", "MonoDI"}}}}}); },
                    "/objects/12", "a second object with MonoDI"},
        BrokenLevel{"WindZoneWithoutArea",
                    [](json& l) {
                      l["objects"].push_back({{"name", "Gust"}, {"tag", "WindZone"},
                                              {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}});
                    },
                    "/objects/12", "has no WindArea"}),
    [](const testing::TestParamInfo<BrokenLevel>& info) { return info.param.name; });

}  // namespace
