// cannon --validate --prove and --autoplay --scene: the proof that a level can be won, on the
// command line, for the shipped levels and for copies of level 1 that cannot be won.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_cannon.h"

namespace {

namespace fs = std::filesystem;

using test_support::RunCannon;

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A project root with a copy of the shipped content, where edited copies of level 1 can be put.
class ProveCli : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("cannon_prove_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(CANNON_SOURCE_DIR) / "content", root_ / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes content/levels/<name> under the root: level 1 after `edit`.
  std::string EditedLevel1(const std::string& name, const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(fs::path(CANNON_SOURCE_DIR) / "content/levels/level1.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    edit(doc);
    const std::string rel = "content/levels/" + name;
    std::ofstream(root_ / rel) << doc.dump(2);
    return rel;
  }
  static nlohmann::json& Geometry(nlohmann::json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", "") == "Geometry") return o["children"];
    throw std::runtime_error("level 1 has no Geometry");
  }
  // The finish far above the last cannon's reach, and the level without a finish.
  std::string FarFinish() {
    return EditedLevel1("far_finish.json", [](nlohmann::json& doc) {
      for (auto& c : Geometry(doc))
        if (c.value("name", "") == "FinishPlatform") c["transform"]["position"] = {3, 40, 0};
    });
  }
  std::string NoFinish() {
    return EditedLevel1("no_finish.json", [](nlohmann::json& doc) {
      auto& children = Geometry(doc);
      for (auto it = children.begin(); it != children.end(); ++it)
        if (it->value("name", "") == "FinishPlatform") {
          children.erase(it);
          break;
        }
    });
  }
  std::string Root() const { return "--root '" + root_.string() + "' "; }
  fs::path root_;
};

// Every level of the build list is proven, one line each, and the run passes.
TEST_F(ProveCli, ShippedLevelsAreProvenWinnable) {
  std::ifstream list(fs::path(CANNON_SOURCE_DIR) / "content/build.json");
  const int levels = static_cast<int>(nlohmann::json::parse(list)["scenes"].size()) - 1;  // after the first scene
  auto r = RunCannon("--validate --prove");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(CountOf(r.out, ": winnable in "), levels) << r.out;
  EXPECT_NE(r.out.find("content/levels/level1.json: winnable in 3 shots, tightest margin "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not winnable:"), std::string::npos) << r.out;
}

// Levels that validate clean but cannot be won fail the run with a reason naming the object; the
// levels given beside them are still proven, and a scene that is not a level is only named.
TEST_F(ProveCli, UnwinnableLevelsFailNamingWhy) {
  const std::string far = FarFinish(), none = NoFinish();
  auto check = RunCannon(Root() + "--validate " + far + " " + none);
  ASSERT_EQ(check.code, 0) << "the copies must validate clean for the proof to be what fails them:\n" << check.out;

  auto r = RunCannon(Root() + "--validate --prove " + far + " " + none +
                     " content/levels/level2.json content/scenes/first.json");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find(far + ": not winnable: Cannon C finds no direction that reaches a cannon or the finish"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(none + ": not winnable: the level has no finish platform"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("content/levels/level2.json: winnable in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("content/scenes/first.json: not a level"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 level(s) proven winnable, 2 not winnable"), std::string::npos) << r.out;
}

// A file with validator problems is reported as such and not loaded for the proof.
TEST_F(ProveCli, ABrokenFileIsReportedByTheValidatorAndNotProven) {
  const std::string bad = EditedLevel1("bad.json", [](nlohmann::json& doc) { doc["objects"][0]["components"] = 5; });
  auto r = RunCannon(Root() + "--validate --prove " + bad);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find(bad + ": /objects/0/components"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(bad + ": winnable"), std::string::npos) << r.out;
}

// --autoplay --scene FILE proves that one file through the input path: a win stops the run with
// exit 0 after that level, a level it cannot win exits 1 and names the cannon; stored progress is
// untouched (a fresh data folder).
TEST_F(ProveCli, AutoplaySceneProvesOneFile) {
  const fs::path data = root_ / "data";
  fs::create_directories(data);
  auto won = RunCannon(Root() + "--headless --autoplay --scene content/levels/level1.json");
  EXPECT_EQ(won.code, 0) << won.out;
  EXPECT_NE(won.out.find("AUTOPLAY: summary levels=1 won=1 lost=0"), std::string::npos) << won.out;

  auto lost = RunCannon(Root() + "--headless --autoplay --data-dir '" + data.string() + "' --scene " + FarFinish());
  EXPECT_EQ(lost.code, 1) << lost.out;
  EXPECT_NE(lost.out.find("from=\"Cannon C\" finds no direction that reaches a cannon or the finish"), std::string::npos)
      << lost.out;
  EXPECT_NE(lost.out.find("AUTOPLAY: summary levels=1 won=0 lost=1"), std::string::npos) << lost.out;
}

// --watch proves the level it opens, a few frames in, and logs the line it shows.
TEST_F(ProveCli, WatchShowsTheProofOfTheOpenedLevel) {
  const fs::path data = root_ / "data";
  fs::create_directories(data);
  auto r = RunCannon(Root() + "--headless --watch --frames 20 --data-dir '" + data.string() + "' --scene " + FarFinish());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("WATCH: proof of content/levels/far_finish.json: Cannon C finds no direction that reaches a "
                       "cannon or the finish"),
            std::string::npos)
      << r.out;
}

}  // namespace
