// Numbers that pass every type check and still make no playable level, as `cannon --validate`
// reports them: level 1 with one number pushed out of its sane range at a time (a cannon's shot
// force, a bar's start angle, a wind zone's strength and direction, a lava pool's scale, a cannon
// placed in lava), each a problem at its JSON path; the zeros that mean something stay clean.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_validator.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One row of the table: an edit of level 1 and what must, or must not, be reported at one exact
// path.
struct Case {
  const char* name;
  // Changes the parsed level in place, before it is written out for the validator.
  std::function<void(json&)> edit;
  const char* path;     // JSON pointer of the expected problem; "{last}" is the last object's entry
  const char* message;  // part of its message; empty: no problem at that path
};
// Lets GoogleTest show the case by name instead of dumping the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Finds the cannon by name and returns a reference into the level, so assignments through it
// change the level that is validated.
json& CannonA(json& level) {
  for (json& o : level["objects"])
    if (o.value("name", "") == "Cannon A") return o;
  throw std::runtime_error("no Cannon A");
}

// Builds an object entry that places a template. The name "Added" is part of the message expected
// in the lava case. The default for overrides is an empty array because a plain json value would
// be null.
json Copy(const char* templ, json transform, json overrides = json::array()) {
  return {{"template", templ}, {"name", "Added"}, {"transform", std::move(transform)}, {"overrides", std::move(overrides)}};
}

// The given fields end up at overrides/0/fields of the new object, which is what the expected
// paths of the wind cases spell out. json::array is explicit so that the single override stays
// inside a list.
json Wind(json fields) {
  return Copy("content/templates/wind_zone.json", {{"position", {0, 8, 0}}, {"scale", {3, 3, 2}}},
              json::array({{{"object", ""}, {"component", "WindArea"}, {"fields", std::move(fields)}}}));
}

// Same shape as Wind, for a rotating bar: its fields are also at overrides/0/fields.
json Bar(json fields) {
  return Copy("content/templates/rotating_bar.json", {{"position", {0, 8, 0}}},
              json::array({{{"object", ""}, {"component", "RotatingObstacle"}, {"fields", std::move(fields)}}}));
}

// Gives each case a project root of its own with the shipped templates and audio, and the parsed
// level 1 to edit.
class LevelNumbers : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The process id separates parallel runs, and the prefix differs from that of the other level
    // fixtures, so folders don't collide within one process.
    root_ = fs::temp_directory_path() / ("cannon_numbers_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "levels");
    fs::create_directories(root_ / "content" / "scenes");
    for (const char* folder : {"templates", "audio"})
      fs::copy(fs::path(CANNON_SOURCE_DIR) / "content" / folder, root_ / "content" / folder, fs::copy_options::recursive);
    fs::copy_file(fs::path(CANNON_SOURCE_DIR) / "content/scenes/first.json", root_ / "content/scenes/first.json");
    // Names edited.json, which doesn't exist yet; the test writes it after applying its edit.
    std::ofstream(root_ / "content" / "build.json")
        << R"({"scenes": ["content/scenes/first.json", "content/levels/edited.json"]})";
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content" / "levels" / "level1.json");
    level_ = json::parse(in);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  json level_;
};

TEST_P(LevelNumbers, ReportsTheNumberAtItsPlace) {
  const Case& c = GetParam();
  c.edit(level_);
  // The unnamed stream is closed at the end of this statement, so the validator on the next line
  // reads a complete file.
  std::ofstream(root_ / "content" / "levels" / "edited.json") << level_.dump(1);
  const auto problems = engine::content::ContentValidator(root_.string()).ValidateAll().problems;
  std::string where = c.path;
  // Resolved after the edit, so it points at the object just added: with 12 objects "{last}"
  // becomes "/objects/11". The 6 is the length of "{last}".
  if (const auto at = where.find("{last}"); at != std::string::npos)
    where.replace(at, 6, "/objects/" + std::to_string(level_["objects"].size() - 1));
  // all holds the full report for the failure text; atPath holds only messages from the edited
  // level at exactly the expected pointer.
  std::string all, atPath;
  for (const auto& p : problems) {
    all += p.ToString() + "\n";
    if (p.file == "content/levels/edited.json" && p.path == where) atPath += p.message + "\n";
  }
  if (std::string(c.message).empty()) {
    // A case without a message demands silence at its path only; problems elsewhere don't fail it
    // but are printed if it does.
    EXPECT_EQ(atPath, "") << all;
  } else {
    EXPECT_NE(atPath.find(c.message), std::string::npos) << "expected at \"" << where << "\": " << c.message
                                                         << "\ngot:\n" << all;
  }
}

// Index 6 is Cannon A's place in level1.json. The edits find the cannon by name but this path is
// fixed, so it must follow when an object is put in front of the cannon. Edits that append don't
// move it.
const char* const kForce = "/objects/6/overrides/0/fields/_shootingForce";

INSTANTIATE_TEST_SUITE_P(
    Table, LevelNumbers,
    testing::Values(
        Case{"ShotForceZero", [](json& l) { CannonA(l)["overrides"][0]["fields"]["_shootingForce"] = 0; }, kForce,
             "the shot force is 0; use more than 0 and at most 50"},
        Case{"ShotForceHuge", [](json& l) { CannonA(l)["overrides"][0]["fields"]["_shootingForce"] = 1e38; }, kForce,
             "the shot force is 1e+38"},
        Case{"StartingRotationHuge",
             [](json& l) { CannonA(l)["overrides"][0]["fields"]["StartingRotation"] = 1e38; },
             "/objects/6/overrides/0/fields/StartingRotation", "use from -360 to 360 degrees"},
        Case{"BarStartAngleHuge", [](json& l) { l["objects"].push_back(Bar({{"_startAngle", 1e38}})); },
             "{last}/overrides/0/fields/_startAngle", "the start angle is 1e+38; use from -360 to 360 degrees"},
        Case{"WindStrengthHuge",
             [](json& l) { l["objects"].push_back(Wind({{"strenght", 1e38}, {"_direction", {1, 0, 0}}})); },
             "{last}/overrides/0/fields/strenght", "the wind strength is 1e+38"},
        Case{"WindDirectionHuge",
             [](json& l) { l["objects"].push_back(Wind({{"strenght", 100}, {"_direction", {1e38, 0, 0}}})); },
             "{last}/overrides/0/fields/_direction", "the wind direction has length 1e+38; use a length from 0 to 10"},
        Case{"LavaScaleHuge",
             [](json& l) {
               // Only the x scale is out of range; the position far below the level is ordinary.
               l["objects"].push_back(Copy("content/templates/lava.json", {{"position", {0, -30, 0}}, {"scale", {1e38, 1, 3}}}));
             },
             "{last}", "is scaled (1e+38, 1, 3); use sizes of more than 0 and at most 100"},
        Case{"CannonInsideLava",
             [](json& l) {
               // The centre is 0.5 and 0.2 away from the cannon at the origin, well within half
               // the scale of 3 and 2. The problem is expected at the cannon, not at the lava.
               l["objects"].push_back(Copy("content/templates/lava.json", {{"position", {0.5, 0.2, 0}}, {"scale", {3, 2, 3}}}));
             },
             "/objects/6", "cannon \"Cannon A\" at (0.00, 0.00, 0.00) is inside lava \"Added\""},
        // Zeros a level may mean: a calm wind, an instant fire pulse, no turn at the start.
        Case{"CalmWindIsFine",
             [](json& l) { l["objects"].push_back(Wind({{"strenght", 0}, {"_direction", {1, 0, 0}}})); },
             "{last}/overrides/0/fields/strenght", ""},
        Case{"InstantPulseAndNoTurnAreFine",
             [](json& l) {
               CannonA(l)["overrides"][0]["fields"]["time"] = 0;
               CannonA(l)["overrides"][0]["fields"]["StartingRotation"] = 0;
             },
             "/objects/6/overrides/0/fields/time", ""},
        Case{"LavaBesideACannonIsFine",
             [](json& l) {
               // Same scale as in the case above, but the centre is 2.5 below the cannon, more
               // than half the height scale of 2, so the cannon stays outside.
               l["objects"].push_back(Copy("content/templates/lava.json", {{"position", {0, -2.5, 0}}, {"scale", {3, 2, 3}}}));
             },
             "/objects/6", ""}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
