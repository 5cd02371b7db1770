// The level generator: its random numbers against the published algorithms, the documents of 20
// seeds against committed hashes, difficulty that shows in the planner's margins, and the proof
// that refuses a broken output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "project/generator/level_generator.h"
#include "project/generator/prng.h"

namespace {

using generator::Rng;

// splitmix64 from state 0 and xoshiro256** from state {1, 2, 3, 4}: the reference implementations'
// first outputs.
TEST(GeneratorRng, MatchesTheReferenceOutputs) {
  std::uint64_t state = 0;
  EXPECT_EQ(generator::SplitMix64(state), 0xe220a8397b1dcdafull);
  EXPECT_EQ(generator::SplitMix64(state), 0x6e789e6aa1b965f4ull);
  EXPECT_EQ(generator::SplitMix64(state), 0x06c45d188009454full);
  Rng x = Rng::FromState(1, 2, 3, 4);
  EXPECT_EQ(x.Next(), 11520ull);
  EXPECT_EQ(x.Next(), 0ull);
  EXPECT_EQ(x.Next(), 1509978240ull);
  EXPECT_EQ(x.Next(), 1215971899390074240ull);
  // Seeded through splitmix64.
  Rng seeded(42);
  EXPECT_EQ(seeded.Next(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(seeded.Next(), 0x6104d9866d113a7eull);
}

// Draws stay in their ranges, reach both ends, and Grid values are exact quarters.
TEST(GeneratorRng, DrawsStayInRangeAndOnTheGrid) {
  Rng r(7);
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int v = r.Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    ++seen[v];
    const double g = r.Grid(-6, 6, 4);
    ASSERT_GE(g, -6.0);
    ASSERT_LE(g, 6.0);
    ASSERT_EQ(g * 4, static_cast<double>(static_cast<long long>(g * 4))) << g;
    ASSERT_LT(r.Below(5), 5u);
  }
  EXPECT_EQ(seen.size(), 7u);  // every value of the range, both ends included
}

// What each difficulty asks: more cannons, a shorter line, a tighter margin, more hazards.
TEST(GeneratorSettings, DifficultyOnlyEverAsksForMore) {
  for (int d = 2; d <= 10; ++d) {
    const auto easier = generator::SettingsFor(d - 1), harder = generator::SettingsFor(d);
    EXPECT_GE(harder.cannons, easier.cannons) << d;
    EXPECT_LE(harder.pointsCount, easier.pointsCount) << d;
    EXPECT_LT(harder.targetMargin, easier.targetMargin) << d;
    EXPECT_GE(harder.stones, easier.stones) << d;
    EXPECT_GE(harder.maxGates, easier.maxGates) << d;
  }
  EXPECT_EQ(generator::SettingsFor(1).pointsCount, 100);
  EXPECT_EQ(generator::SettingsFor(10).pointsCount, 35);
  EXPECT_EQ(generator::SettingsFor(0).difficulty, 1);
  EXPECT_EQ(generator::SettingsFor(11).difficulty, 10);
}

class Generator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<engine::Problem> problems;
    gen_ = new generator::LevelGenerator(CANNON_SOURCE_DIR, problems);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  }
  static void TearDownTestSuite() {
    delete gen_;
    gen_ = nullptr;
  }
  static generator::LevelGenerator* gen_;
};
generator::LevelGenerator* Generator::gen_ = nullptr;

// Seeds 1-20, difficulty 1 + (seed - 1) % 10: the documents' FNV-1a hashes. A change of the
// generator that changes its output changes these on purpose (on a mismatch the test prints this
// build's table for generated_hashes.inc; say why in the commit); a change anywhere else must not.
TEST_F(Generator, TwentySeedsGiveTheCommittedDocuments) {
  const std::uint64_t expected[20] = {
#include "tests/project/generator/generated_hashes.inc"
  };
  std::string table;
  std::map<int, std::vector<double>> margins;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const int difficulty = 1 + static_cast<int>((seed - 1) % 10);
    const generator::Result r = gen_->Generate(seed, difficulty);
    ASSERT_TRUE(r.ok) << "seed " << seed << ": " << r.failure;
    const std::uint64_t hash = generator::Fnv1a64(r.document);
    table += fmt::format("    0x{:016x}ull,  // seed {}, difficulty {}\n", hash, seed, difficulty);
    EXPECT_EQ(hash, expected[seed - 1]) << "seed " << seed << " difficulty " << difficulty;
    margins[difficulty <= 3 ? 0 : difficulty <= 7 ? 1 : 2].push_back(r.proof.tightestMargin());
    // The same seed again: the same text.
    if (seed == 1 || seed == 20) {
      EXPECT_EQ(gen_->Generate(seed, difficulty).document, r.document) << seed;
    }
  }
  if (HasFailure()) ADD_FAILURE() << "the table of this build:\n" << table;
  // Harder bands have tighter margins on average.
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double m : v) sum += m;
    return sum / static_cast<double>(v.size());
  };
  EXPECT_GT(mean(margins[0]), mean(margins[1]));
  EXPECT_GT(mean(margins[1]), mean(margins[2]));
}

// A generated document is a level file like any other: the shared templates, the cannons named and
// ordered as hand-made levels have them, the finish, numbers on the quarter grid.
TEST_F(Generator, ADocumentIsAnOrdinaryLevelFile) {
  const generator::Result r = gen_->Generate(11, 6);
  ASSERT_TRUE(r.ok) << r.failure;
  const auto doc = nlohmann::json::parse(r.document);
  std::vector<std::string> templates;
  int cannons = 0;
  for (const auto& o : doc["objects"]) {
    templates.push_back(o.value("template", ""));
    if (o.value("template", "") == "content/templates/cannon.json") {
      EXPECT_EQ(o["name"], "Cannon " + std::string(1, static_cast<char>('A' + cannons)));
      for (const auto& v : o["transform"]["position"]) EXPECT_EQ(v.get<double>() * 4, std::round(v.get<double>() * 4));
      ++cannons;
    }
  }
  EXPECT_EQ(cannons, generator::SettingsFor(6).cannons);
  for (const char* t : {"content/templates/level/system_root.json", "content/templates/level/main_camera.json",
                        "content/templates/level/prediction.json", "content/templates/level_border.json",
                        "content/templates/ui/hud.json"})
    EXPECT_NE(std::find(templates.begin(), templates.end(), t), templates.end()) << t;
  EXPECT_NE(r.document.find("content/templates/finish_platform.json"), std::string::npos);
}

// The proof refuses a broken output: a cannon without its suction volume is refused by the level
// contract, a finish out of every shot's reach by the planner; the unbroken document passes.
TEST_F(Generator, TheProofRefusesABrokenOutput) {
  const generator::Result r = gen_->Generate(3, 5);
  ASSERT_TRUE(r.ok) << r.failure;
  std::string refusal;
  EXPECT_TRUE(gen_->Prove(r.document, refusal).winnable) << refusal;

  nlohmann::ordered_json noSuction = nlohmann::ordered_json::parse(r.document);
  for (auto& o : noSuction["objects"])
    if (o.value("name", "") == "Cannon B")
      o["overrides"].push_back({{"object", ""}, {"component", "SphereCollider"}, {"fields", {{"isTrigger", false}}}});
  const auto refused = gen_->Prove(noSuction.dump(2), refusal);
  EXPECT_FALSE(refused.winnable);
  EXPECT_NE(refusal.find("cannon \"Cannon B\" has no suction volume"), std::string::npos) << refusal;

  nlohmann::ordered_json farFinish = nlohmann::ordered_json::parse(r.document);
  for (auto& o : farFinish["objects"])
    if (o.value("name", "") == "Geometry")
      for (auto& c : o["children"])
        if (c.value("name", "") == "FinishPlatform") c["transform"]["position"] = {0.0, 45.0, 0.0};
  const auto lost = gen_->Prove(farFinish.dump(2), refusal);
  EXPECT_FALSE(lost.winnable);
  EXPECT_TRUE(refusal.empty()) << refusal;
  EXPECT_NE(lost.reason.find("finds no direction that reaches a cannon or the finish"), std::string::npos) << lost.reason;
}

}  // namespace
